// The ad facade's operations: each forwards to its slot when the adapter has filled it, and
// otherwise completes the way an ad that is not ready would, so no request ever fails.
#include "game/monetize/ad_manager.h"

#include "engine/core/log.h"

namespace fivefold {

namespace {

// Calling an empty std::function throws std::bad_function_call, so this test is what lets callers
// pass no callback.
void RunIfGiven(const AdCallback& callback) {
    if (callback) callback();
}

}  // namespace

// Looked up anew by each operation, so slots filled or cleared between two calls take effect at
// the next one.
AdSlots& AdManager::Slots(const ff::World& world) { return world.service<AdSlots>(); }

// The pointer to member lets the four banner requests share one gate. The flag is tested before
// the slot, so a filled slot stays uncalled while IsInitialized is false; an empty slot after that
// is skipped without a warning.
void AdManager::ActionProxy(const ff::World& world, std::function<void()> AdSlots::*action) {
    const AdSlots& slots = Slots(world);
    if (!slots.IsInitialized) {
        ff::log::warn("Sdk Init fail!");
        return;
    }
    if (slots.*action) (slots.*action)();
}

void AdManager::ShowBanner(const ff::World& world) { ActionProxy(world, &AdSlots::ShowBannerAction); }
void AdManager::HideBanner(const ff::World& world) { ActionProxy(world, &AdSlots::HideBannerAction); }
void AdManager::ShowMediumBanner(const ff::World& world) {
    ActionProxy(world, &AdSlots::ShowMediumBannerAction);
}
void AdManager::HideMediumBanner(const ff::World& world) {
    ActionProxy(world, &AdSlots::HideMediumBannerAction);
}

// Unlike the banners, this never looks at IsInitialized: a filled slot is enough. The callback is
// moved only in the branch that hands it over, so the other branch still holds it intact.
void AdManager::ShowInterstitial(const ff::World& world, AdCallback callback) {
    const AdSlots& slots = Slots(world);
    if (slots.ShowInterstitialAction)
        slots.ShowInterstitialAction(std::move(callback));
    else
        RunIfGiven(callback);
}

void AdManager::ShowExtraInterstitial(const ff::World& world, AdCallback callback) {
    const AdSlots& slots = Slots(world);
    if (slots.ShowExtraInterstitialAction)
        slots.ShowExtraInterstitialAction(std::move(callback));
    else
        RunIfGiven(callback);
}

// An empty slot reads as not ready, and the flag plays no part in the answer.
bool AdManager::IsInterstitialReady(const ff::World& world) {
    const AdSlots& slots = Slots(world);
    return slots.IsInterstitialFunc ? slots.IsInterstitialFunc() : false;
}
bool AdManager::IsExtraInterstitialReady(const ff::World& world) {
    const AdSlots& slots = Slots(world);
    return slots.IsExtraInterstitialFunc ? slots.IsExtraInterstitialFunc() : false;
}
bool AdManager::IsRvReady(const ff::World& world) {
    const AdSlots& slots = Slots(world);
    return slots.IsRvFunc ? slots.IsRvFunc() : false;
}

// Needs both the flag and the slot. With the slot filled but the flag false, it warns, runs
// adsNotReadyCallback and drops rewardCallback uncalled, so no reward is paid without an ad.
void AdManager::ShowRv(const ff::World& world, AdCallback rewardCallback, AdCallback adsNotReadyCallback) {
    const AdSlots& slots = Slots(world);
    if (!slots.IsInitialized) ff::log::warn("Sdk Init fail!");
    if (slots.IsInitialized && slots.ShowRvAction)
        slots.ShowRvAction(std::move(rewardCallback), std::move(adsNotReadyCallback));
    else
        RunIfGiven(adsNotReadyCallback);
}

void AdManager::RequestRv(const ff::World& world, AdCallback rewardCallback, AdCallback adsNotReadyCallback) {
    const AdSlots& slots = Slots(world);
    // The slot is filled only together with the flag, so a filled slot is called as it is.
    if (slots.ShowRvAction)
        slots.ShowRvAction(std::move(rewardCallback), std::move(adsNotReadyCallback));
    else
        ShowRv(world, std::move(rewardCallback), std::move(adsNotReadyCallback));
}

}  // namespace fivefold
