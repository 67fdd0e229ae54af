// The ad facade: ten callback slots and a flag that the mediation adapter fills once its SDK has
// started. Every request returns at once, and with empty slots the game runs with no ads at all.
#pragma once

#include "game/shell/singleton.h"

#include <functional>

namespace fivefold {

using AdCallback = std::function<void()>;

class AdManager : public Singleton<AdManager> {
public:
    static inline std::function<void()> ShowBannerAction;
    static inline std::function<void()> HideBannerAction;
    static inline std::function<void()> ShowMediumBannerAction;
    static inline std::function<void()> HideMediumBannerAction;
    static inline std::function<void(AdCallback)> ShowInterstitialAction;
    static inline std::function<void(AdCallback)> ShowExtraInterstitialAction;
    static inline std::function<bool()> IsInterstitialFunc;
    static inline std::function<bool()> IsExtraInterstitialFunc;
    static inline std::function<bool()> IsRvFunc;
    // (rewardCallback, adsNotReadyCallback); either may be empty.
    static inline std::function<void(AdCallback, AdCallback)> ShowRvAction;
    static inline bool IsInitialized = false;

    static void ShowBanner();
    static void HideBanner();
    static void ShowMediumBanner();
    static void HideMediumBanner();
    // Runs callback at once when the slot is empty.
    static void ShowInterstitial(AdCallback callback);
    static void ShowExtraInterstitial(AdCallback callback);
    static bool IsInterstitialReady();
    static bool IsExtraInterstitialReady();
    static bool IsRvReady();
    // Warns "Sdk Init fail!" before the SDK started; without a filled slot runs
    // adsNotReadyCallback at once, if given.
    static void ShowRv(AdCallback rewardCallback, AdCallback adsNotReadyCallback);

    // The game's direct call of the rewarded-video slot: the slot when filled, else what
    // ShowRv does with an empty slot.
    static void RequestRv(AdCallback rewardCallback, AdCallback adsNotReadyCallback);

    // Back to process start: empty slots, flag false (tests, and a new run in one process).
    static void Reset();

private:
    // The banner requests' gate: warns "Sdk Init fail!" and does nothing before the SDK has
    // started; afterwards runs action when it is filled.
    static void ActionProxy(const std::function<void()>& action);
};

}  // namespace fivefold
