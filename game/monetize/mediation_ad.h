// The ad mediation adapter: starts the world's ad network with the deployment's key, creates
// and loads the ad kinds switched on, fills the ad facade's slots with its own operations once
// the network has started, and keeps each full-screen kind loaded: a new load after every show,
// close and display failure, and failed loads retried after 2, 4, ... 64 seconds of real time.
// The game never calls it directly; its requests come through the facade's slots.
#pragma once

#include "engine/routine/task.h"
#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "game/monetize/ad_manager.h"
#include "sdk/ads/ad_network.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ff {
template <>
struct EnumNames<sdk::ads::Position> {
    static constexpr std::pair<sdk::ads::Position, const char*> names[] = {
        {sdk::ads::Position::TopLeft, "TopLeft"},         {sdk::ads::Position::TopCenter, "TopCenter"},
        {sdk::ads::Position::TopRight, "TopRight"},       {sdk::ads::Position::Centered, "Centered"},
        {sdk::ads::Position::CenterLeft, "CenterLeft"},   {sdk::ads::Position::CenterRight, "CenterRight"},
        {sdk::ads::Position::BottomLeft, "BottomLeft"},   {sdk::ads::Position::BottomCenter, "BottomCenter"},
        {sdk::ads::Position::BottomRight, "BottomRight"}};
};
}  // namespace ff

namespace fivefold {

// Where the deployment's ad SDK key comes from: the environment variable, else the user's
// settings file. Never from the scene or the repository.
inline constexpr const char* kAdSdkKeyVariable = "FIVEFOLD_AD_SDK_KEY";
inline constexpr const char* kAdSdkKeySetting = "adSdkKey";

// The user's settings file: $XDG_CONFIG_HOME/fivefold/settings.json when XDG_CONFIG_HOME is an
// absolute path, else ~/.config/fivefold/settings.json; nullopt when neither can be located.
std::optional<std::filesystem::path> userSettingsPath();

struct AdSdkKey {
    std::string value;   // empty: none
    std::string source;  // where it came from, for the log ("FIVEFOLD_AD_SDK_KEY", the file's path)
    std::string problem; // why none could be read (a damaged settings file), else empty
};
// The key from the environment variable, else from the settings file's "adSdkKey".
AdSdkKey readAdSdkKey();

class MediationAd : public ff::Component {
public:
    // Settings, from scene data. The key is no scene setting: InitSdk reads it (readAdSdkKey).
    std::string sdkKey;
    bool enableBanner = false;
    std::string androidBannerAdUnitId, iosBannerAdUnitId;
    sdk::ads::Position bannerPosition = sdk::ads::Position::TopLeft;
    bool enableMediumBanner = false;
    std::string androidMediumBannerAdUnitId, iosMediumBannerAdUnitId;
    sdk::ads::Position mediumBannerPosition = sdk::ads::Position::TopLeft;
    bool enableInterstitial = false;
    std::string androidInterstitialAdUnitId, iosInterstitialAdUnitId;
    bool enableExtraInterstitial = false;
    std::string androidExtraInterstitialAdUnitId, iosExtraInterstitialAdUnitId;
    bool enableRv = false;
    std::string androidRvAdUnitId, iosRvAdUnitId;

    // Working state.
    std::string m_bannerAdUnitId, m_mediumBannerAdUnitId, m_interstitialAdUnitId, m_extraInterstitialAdUnitId,
        m_rvAdUnitId;
    std::int32_t m_interRetryAttempt = 0;
    std::int32_t m_extraInterRetryAttempt = 0;
    std::int32_t m_rvRetryAttempt = 0;
    AdCallback m_interstitialCallback;
    AdCallback m_extraInterstitialCallback;
    AdCallback m_rvCallback;
    // The last rewarded show's not-ready callback: run when that video ends without its reward,
    // so a caller that paused the game for it is resumed; never once the reward has come.
    AdCallback m_rvNotReadyCallback;
    bool m_rvRewarded = false;
    // When each placement's scheduled retry is due (seconds of real time), for the automation
    // interface; nullopt while none is scheduled.
    std::optional<double> m_interRetryAt, m_extraInterRetryAt, m_rvRetryAt;

    static void registerType(ff::TypeRegistry& types);

    // The delay before the n-th consecutive retry: 2^min(6, n) seconds, worked out in double
    // precision and passed on as single precision.
    static float RetryDelay(std::int32_t attempt);

    void ShowBanner();
    void HideBanner();
    void ShowMediumBanner();
    void HideMediumBanner();
    void ShowInterstitial(AdCallback callback);
    void ShowExtraInterstitial(AdCallback callback);
    void ShowRv(AdCallback rvCallback, AdCallback adsNotReady);
    bool IsInterstitialReady() const;
    bool IsExtraInterstitialReady() const;
    bool IsRvReady() const;
    void LoadInterstitial();
    void LoadExtraInterstitial();
    void LoadRewardedAd();

    // {"interstitial" | "extraInterstitial" | "rewarded": {"adUnitId", "retryAttempt",
    // "nextRetryIn": seconds or null}} for the placements switched on.
    nlohmann::json RetryState(double now) const;

protected:
    void start() override;

private:
    void InitSdk();
    void InitUnitIds();
    void InitAds();
    void RegisterInterstitialCallbacks();
    void RegisterRewardedCallbacks();
    // Shows that placement's interstitial keeping callback in stored, or runs it at once when
    // none is ready.
    void ShowInterstitialOf(const std::string& adUnitId, AdCallback& stored, AdCallback callback);

    void OnInterstitialLoadedEvent(const std::string& adUnitId);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error);
    void OnInterstitialDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo& error);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
    void OnRewardedAdClickedEvent(const std::string& adUnitId);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const sdk::ads::Reward& reward);

    // A video that ended without its reward runs the stored not-ready callback, once.
    void EndRvWithoutReward();
    // The back-off: raises the counter and calls load on this component after the delay.
    void RetryLoad(std::int32_t& attempt, std::optional<double>& retryAt, void (MediationAd::*load)());
    ff::Task<void> LoadAfter(float seconds, std::optional<double>* retryAt, void (MediationAd::*load)());

    sdk::ads::AdNetwork& Network() const;
    double Now() const;
};

}  // namespace fivefold
