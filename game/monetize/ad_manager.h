// The ad facade: ten callback slots and a flag that the mediation adapter fills once its SDK has
// started. Every request returns at once, and with empty slots the game runs with no ads at all.
// Each world has its own slots (the AdSlots service); the operations act on a world's.
#pragma once

#include "game/shell/singleton.h"

#include <functional>

namespace fivefold {

using AdCallback = std::function<void()>;

struct AdSlots {
    std::function<void()> ShowBannerAction;
    std::function<void()> HideBannerAction;
    std::function<void()> ShowMediumBannerAction;
    std::function<void()> HideMediumBannerAction;
    std::function<void(AdCallback)> ShowInterstitialAction;
    std::function<void(AdCallback)> ShowExtraInterstitialAction;
    std::function<bool()> IsInterstitialFunc;
    std::function<bool()> IsExtraInterstitialFunc;
    std::function<bool()> IsRvFunc;
    // (rewardCallback, adsNotReadyCallback); either may be empty.
    std::function<void(AdCallback, AdCallback)> ShowRvAction;
    bool IsInitialized = false;
};

class AdManager : public Singleton<AdManager> {
public:
    // The world's slots; throws std::logic_error when the world was given none.
    static AdSlots& Slots(const ff::World& world);

    static void ShowBanner(const ff::World& world);
    static void HideBanner(const ff::World& world);
    static void ShowMediumBanner(const ff::World& world);
    static void HideMediumBanner(const ff::World& world);
    // Runs callback at once when the slot is empty.
    static void ShowInterstitial(const ff::World& world, AdCallback callback);
    static void ShowExtraInterstitial(const ff::World& world, AdCallback callback);
    static bool IsInterstitialReady(const ff::World& world);
    static bool IsExtraInterstitialReady(const ff::World& world);
    static bool IsRvReady(const ff::World& world);
    // Warns "Sdk Init fail!" before the SDK started; without a filled slot runs
    // adsNotReadyCallback at once, if given.
    static void ShowRv(const ff::World& world, AdCallback rewardCallback, AdCallback adsNotReadyCallback);

    // The game's direct call of the rewarded-video slot: the slot when filled, else what
    // ShowRv does with an empty slot.
    static void RequestRv(const ff::World& world, AdCallback rewardCallback, AdCallback adsNotReadyCallback);

private:
    // The banner requests' gate: warns "Sdk Init fail!" and does nothing before the SDK has
    // started; afterwards runs the world's slot `action` when it is filled.
    static void ActionProxy(const ff::World& world, std::function<void()> AdSlots::*action);
};

}  // namespace fivefold
