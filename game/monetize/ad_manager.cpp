// The ad facade's operations: each forwards to its slot when the adapter has filled it, and
// otherwise completes the way an ad that is not ready would, so no request ever fails.
#include "game/monetize/ad_manager.h"

#include "engine/core/log.h"

namespace fivefold {

namespace {

void RunIfGiven(const AdCallback& callback) {
    if (callback) callback();
}

}  // namespace

void AdManager::ActionProxy(const std::function<void()>& action) {
    if (!IsInitialized) {
        ff::log::warn("Sdk Init fail!");
        return;
    }
    if (action) action();
}

void AdManager::ShowBanner() { ActionProxy(ShowBannerAction); }
void AdManager::HideBanner() { ActionProxy(HideBannerAction); }
void AdManager::ShowMediumBanner() { ActionProxy(ShowMediumBannerAction); }
void AdManager::HideMediumBanner() { ActionProxy(HideMediumBannerAction); }

void AdManager::ShowInterstitial(AdCallback callback) {
    if (ShowInterstitialAction)
        ShowInterstitialAction(std::move(callback));
    else
        RunIfGiven(callback);
}

void AdManager::ShowExtraInterstitial(AdCallback callback) {
    if (ShowExtraInterstitialAction)
        ShowExtraInterstitialAction(std::move(callback));
    else
        RunIfGiven(callback);
}

bool AdManager::IsInterstitialReady() { return IsInterstitialFunc ? IsInterstitialFunc() : false; }
bool AdManager::IsExtraInterstitialReady() {
    return IsExtraInterstitialFunc ? IsExtraInterstitialFunc() : false;
}
bool AdManager::IsRvReady() { return IsRvFunc ? IsRvFunc() : false; }

void AdManager::ShowRv(AdCallback rewardCallback, AdCallback adsNotReadyCallback) {
    if (!IsInitialized) ff::log::warn("Sdk Init fail!");
    if (IsInitialized && ShowRvAction)
        ShowRvAction(std::move(rewardCallback), std::move(adsNotReadyCallback));
    else
        RunIfGiven(adsNotReadyCallback);
}

void AdManager::RequestRv(AdCallback rewardCallback, AdCallback adsNotReadyCallback) {
    // The slot is filled only together with the flag, so a filled slot is called as it is.
    if (ShowRvAction)
        ShowRvAction(std::move(rewardCallback), std::move(adsNotReadyCallback));
    else
        ShowRv(std::move(rewardCallback), std::move(adsNotReadyCallback));
}

void AdManager::Reset() {
    ShowBannerAction = nullptr;
    HideBannerAction = nullptr;
    ShowMediumBannerAction = nullptr;
    HideMediumBannerAction = nullptr;
    ShowInterstitialAction = nullptr;
    ShowExtraInterstitialAction = nullptr;
    IsInterstitialFunc = nullptr;
    IsExtraInterstitialFunc = nullptr;
    IsRvFunc = nullptr;
    ShowRvAction = nullptr;
    IsInitialized = false;
}

}  // namespace fivefold
