// The ad mediation adapter (see the header): start-up, the facade's slots, the SDK's callbacks
// and the load back-off.
#include "game/monetize/mediation_ad.h"

#include "engine/core/log.h"
#include "engine/scene/fields.h"
#include "engine/scene/world.h"
#include "game/monetize/ad_network_service.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace fivefold {

namespace {

// Connects the game's ad facade to the world's ad network. Start-up copies the unit ids, reads the
// key and requests the network's start; only when the started callback arrives does InitAds create
// banners, request loads and fill the facade's slots. From then on a request passes from a slot to
// a Show method, which parks the caller's callback in a member, and a later network event runs it
// and requests the next load. Failed loads go through RetryLoad and LoadAfter, which wait longer
// after each failure in a row. Slots and network callbacks reach the component through checked
// handles, so they may outlive it.
constexpr sdk::ads::Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Callers may pass no callback, and calling an empty std::function throws std::bad_function_call.
void RunIfGiven(const AdCallback& callback) {
    if (callback) callback();
}

// A handler bound to the adapter through a checked handle: a callback that outlives the
// adapter does nothing.
template <typename... Args>
std::function<void(Args...)> Bound(const ff::Ref<MediationAd>& self, void (MediationAd::*handler)(Args...)) {
    return [self, handler](Args... args) {
        // The handle is tested at each call, not when the handler is bound, since the adapter may
        // go away in between.
        if (self) (self.get()->*handler)(args...);
    };
}

// An interstitial slot: a slot that outlives the adapter still keeps its promise, the game's
// callback runs at once.
std::function<void(AdCallback)> ShowSlot(const ff::Ref<MediationAd>& self, void (MediationAd::*show)(AdCallback)) {
    return [self, show](AdCallback callback) {
        if (self) (self.get()->*show)(std::move(callback));
        else RunIfGiven(callback);
    };
}

std::function<bool()> ReadySlot(const ff::Ref<MediationAd>& self, bool (MediationAd::*ready)() const) {
    // Once the adapter is gone the answer is false, so a caller sees "no ad ready".
    return [self, ready] { return self && (self.get()->*ready)(); };
}

}  // namespace

std::optional<std::filesystem::path> userSettingsPath() {
    namespace fs = std::filesystem;
    // Relative values are ignored, as the XDG base directory rules ask.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME=/tmp/c gives /tmp/c/fivefold/settings.json, while an empty value or the
    // relative "conf" falls through to HOME.
    if (config && *config && fs::path(config).is_absolute()) return fs::path(config) / "fivefold" / "settings.json";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".config" / "fivefold" / "settings.json";
    return std::nullopt;
}

AdSdkKey readAdSdkKey() {
    // The variable wins over the file, which is then not even opened. A variable that is set but
    // empty counts as unset.
    if (const char* value = std::getenv(kAdSdkKeyVariable); value && *value) return {value, kAdSdkKeyVariable, ""};
    const std::optional<std::filesystem::path> path = userSettingsPath();
    // No file is the normal case of no key, so problem stays empty and InitSdk logs no read
    // warning.
    if (!path || !std::filesystem::exists(*path)) return {};
    std::ifstream in(*path);
    // With exceptions switched off, malformed text yields a discarded value instead of throwing,
    // and the check below turns that into a problem text.
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (settings.is_discarded() || !settings.is_object())
        return {"", path->string(), path->string() + ": not a JSON object"};
    auto it = settings.find(kAdSdkKeySetting);
    // A valid file without the setting is again simply "no key", unlike a setting of the wrong
    // type, which is reported.
    if (it == settings.end()) return {};
    if (!it->is_string())
        return {"", path->string(), path->string() + ": \"" + kAdSdkKeySetting + "\": expected a text"};
    return {it->get<std::string>(), path->string(), ""};
}

// The key and the working state are left out on purpose of loading: only the fields registered
// here are open to the type registry.
void MediationAd::registerType(ff::TypeRegistry& types) {
    ff::registerComponent<MediationAd>(types, "MediationAd")
        .field("enableBanner", &MediationAd::enableBanner)
        .field("androidBannerAdUnitId", &MediationAd::androidBannerAdUnitId)
        .field("iosBannerAdUnitId", &MediationAd::iosBannerAdUnitId)
        .field("bannerPosition", &MediationAd::bannerPosition)
        .field("enableMediumBanner", &MediationAd::enableMediumBanner)
        .field("androidMediumBannerAdUnitId", &MediationAd::androidMediumBannerAdUnitId)
        .field("iosMediumBannerAdUnitId", &MediationAd::iosMediumBannerAdUnitId)
        .field("mediumBannerPosition", &MediationAd::mediumBannerPosition)
        .field("enableInterstitial", &MediationAd::enableInterstitial)
        .field("androidInterstitialAdUnitId", &MediationAd::androidInterstitialAdUnitId)
        .field("iosInterstitialAdUnitId", &MediationAd::iosInterstitialAdUnitId)
        .field("enableExtraInterstitial", &MediationAd::enableExtraInterstitial)
        .field("androidExtraInterstitialAdUnitId", &MediationAd::androidExtraInterstitialAdUnitId)
        .field("iosExtraInterstitialAdUnitId", &MediationAd::iosExtraInterstitialAdUnitId)
        .field("enableRv", &MediationAd::enableRv)
        .field("androidRvAdUnitId", &MediationAd::androidRvAdUnitId)
        .field("iosRvAdUnitId", &MediationAd::iosRvAdUnitId);
}

// The cap sits on the exponent: attempt 1 gives 2 s, 3 gives 8 s, 6 gives 64 s, and 7 or more stay
// at 64 s. RetryLoad raises the counter before calling, so its first delay is 2 s and not the 1 s
// that attempt 0 would give. Powers of two this small are exact in single precision.
float MediationAd::RetryDelay(std::int32_t attempt) {
    return static_cast<float>(std::pow(2.0, static_cast<double>(std::min<std::int32_t>(6, attempt))));
}

// Network and Now both go through the same service of the component's world, so times handed to
// the network and the retry times share one clock.
sdk::ads::AdNetwork& MediationAd::Network() const { return AdNetworkOf(world()).network(); }
double MediationAd::Now() const { return AdNetworkOf(world()).now(); }

// --- start-up --------------------------------------------------------------------------------------

void MediationAd::start() { InitSdk(); }

// The order matters: the ids must be in place before InitAds uses them, and the started callback
// and the key must be set before start is called. Until the callback runs, the facade's slots are
// not filled from here.
void MediationAd::InitSdk() {
    InitUnitIds();
    const AdSdkKey key = readAdSdkKey();
    // An unreadable settings file is only warned about; start-up goes on with an empty key and
    // takes the "ads are off" branch below.
    if (!key.problem.empty()) ff::log::warn("MediationAd: the ad SDK key could not be read ({})", key.problem);
    sdkKey = key.value;
    sdk::ads::AdNetwork& network = Network();
    const ff::Ref<MediationAd> self(this);
    network.setSdkStartedCallback([self](const sdk::ads::Configuration&) {
        // The network may report its start after the component is gone, and then nothing is set
        // up.
        if (!self) return;
        self->InitAds();
        // Raised after InitAds, so code that sees the flag set finds the slots of the enabled
        // kinds already filled.
        AdManager::Slots(self->world()).IsInitialized = true;
    });
    network.setSdkKey(sdkKey);
    // Requested once and never retried: without a key the game plays on with no ads, as it does
    // when the SDK cannot start. The key itself is never logged.
    if (sdkKey.empty())
        ff::log::info("MediationAd: no ad SDK key is set ({} or \"{}\" in {}); ads are off", kAdSdkKeyVariable,
                      kAdSdkKeySetting, userSettingsPath().value_or("the user's settings file").string());
    else if (!network.start(Now()))
        ff::log::warn("MediationAd: the ad SDK key from {} is not 86 characters of URL-safe Base64; ads are off",
                      key.source);
}

// On desktop, as on Android, the Android ids are the ones in use.
void MediationAd::InitUnitIds() {
    m_bannerAdUnitId = androidBannerAdUnitId;
    m_mediumBannerAdUnitId = androidMediumBannerAdUnitId;
    m_interstitialAdUnitId = androidInterstitialAdUnitId;
    m_extraInterstitialAdUnitId = androidExtraInterstitialAdUnitId;
    m_rvAdUnitId = androidRvAdUnitId;
    // The two interstitials share the network's callbacks, told apart by id.
    if (enableInterstitial && enableExtraInterstitial && m_interstitialAdUnitId == m_extraInterstitialAdUnitId)
        ff::log::error("MediationAd on '{}': the interstitial and the extra interstitial share the ad unit id "
                       "\"{}\"; their callbacks cannot be told apart, so every one counts as the interstitial's",
                       gameObject().name(), m_interstitialAdUnitId);
}

// Runs from the network's started callback. A kind that is switched off is skipped whole: no ad is
// created or loaded, and its slots are left as they were.
void MediationAd::InitAds() {
    sdk::ads::AdNetwork& network = Network();
    AdSlots& slots = AdManager::Slots(world());
    const ff::Ref<MediationAd> self(this);
    if (enableBanner) {
        // The banner is created before its slots are filled, so a show or hide request cannot name
        // a banner that was never requested.
        network.createBanner(m_bannerAdUnitId, bannerPosition);
        network.setBannerBackgroundColor(m_bannerAdUnitId, kOpaqueWhite);
        slots.ShowBannerAction = Bound(self, &MediationAd::ShowBanner);
        slots.HideBannerAction = Bound(self, &MediationAd::HideBanner);
    }
    if (enableMediumBanner) {
        network.createMediumBanner(m_mediumBannerAdUnitId, mediumBannerPosition);
        slots.ShowMediumBannerAction = Bound(self, &MediationAd::ShowMediumBanner);
        slots.HideMediumBannerAction = Bound(self, &MediationAd::HideMediumBanner);
    }
    // One registration serves both interstitials, so it is made when either is enabled. It comes
    // before the loads below, so their outcome finds the handlers in place.
    if (enableInterstitial || enableExtraInterstitial) RegisterInterstitialCallbacks();
    if (enableInterstitial) {
        LoadInterstitial();
        slots.ShowInterstitialAction = ShowSlot(self, &MediationAd::ShowInterstitial);
        slots.IsInterstitialFunc = ReadySlot(self, &MediationAd::IsInterstitialReady);
    }
    if (enableExtraInterstitial) {
        LoadExtraInterstitial();
        slots.ShowExtraInterstitialAction = ShowSlot(self, &MediationAd::ShowExtraInterstitial);
        slots.IsExtraInterstitialFunc = ReadySlot(self, &MediationAd::IsExtraInterstitialReady);
    }
    if (enableRv) {
        // As with the interstitials, the handlers are set before the first load is requested.
        RegisterRewardedCallbacks();
        LoadRewardedAd();
        // Gone, the adapter's slot still resumes a caller that waits for an answer.
        slots.ShowRvAction = [self](AdCallback reward, AdCallback notReady) {
            if (self) self->ShowRv(std::move(reward), std::move(notReady));
            else RunIfGiven(notReady);
        };
        slots.IsRvFunc = ReadySlot(self, &MediationAd::IsRvReady);
    }
}

void MediationAd::RegisterInterstitialCallbacks() {
    const ff::Ref<MediationAd> self(this);
    // The handlers are matched by position: loaded, load failed, display failed, dismissed. Loaded
    // and dismissed have the same signature, as do the two failures, so swapping such a pair would
    // still compile and misroute events.
    Network().setInterstitialCallbacks({Bound(self, &MediationAd::OnInterstitialLoadedEvent),
                                        Bound(self, &MediationAd::OnInterstitialFailedEvent),
                                        Bound(self, &MediationAd::InterstitialFailedToDisplayEvent),
                                        Bound(self, &MediationAd::OnInterstitialDismissedEvent)});
}

void MediationAd::RegisterRewardedCallbacks() {
    const ff::Ref<MediationAd> self(this);
    // Also matched by position, and several of these share a signature. The displayed and clicked
    // handlers do nothing but hold their places in the list.
    Network().setRewardedCallbacks({Bound(self, &MediationAd::OnRewardedAdLoadedEvent),
                                    Bound(self, &MediationAd::OnRewardedAdFailedEvent),
                                    Bound(self, &MediationAd::OnRewardedAdFailedToDisplayEvent),
                                    Bound(self, &MediationAd::OnRewardedAdDisplayedEvent),
                                    Bound(self, &MediationAd::OnRewardedAdClickedEvent),
                                    Bound(self, &MediationAd::OnRewardedAdDismissedEvent),
                                    Bound(self, &MediationAd::OnRewardedAdReceivedRewardEvent)});
}

// --- the facade's operations ----------------------------------------------------------------------

void MediationAd::ShowBanner() { Network().showBanner(m_bannerAdUnitId); }
void MediationAd::HideBanner() { Network().hideBanner(m_bannerAdUnitId); }
void MediationAd::ShowMediumBanner() { Network().showMediumBanner(m_mediumBannerAdUnitId); }
void MediationAd::HideMediumBanner() { Network().hideMediumBanner(m_mediumBannerAdUnitId); }

// Each interstitial has its own callback member, so a request for one does not overwrite the
// callback kept for the other.
void MediationAd::ShowInterstitial(AdCallback callback) {
    ShowInterstitialOf(m_interstitialAdUnitId, m_interstitialCallback, std::move(callback));
}

void MediationAd::ShowExtraInterstitial(AdCallback callback) {
    ShowInterstitialOf(m_extraInterstitialAdUnitId, m_extraInterstitialCallback, std::move(callback));
}

void MediationAd::ShowInterstitialOf(const std::string& adUnitId, AdCallback& stored, AdCallback callback) {
    // With no ad ready the callback runs before this call returns, and a callback stored earlier
    // is left untouched. The caller is thus resumed whether or not an ad appears.
    if (!Network().isInterstitialReady(adUnitId)) {
        RunIfGiven(callback);
        return;
    }
    // Stored before the show, so an event raised from within showInterstitial would already find
    // it.
    stored = std::move(callback);
    Network().showInterstitial(adUnitId, Now());
}

// Exactly one path is taken at the call: with no video ready only adsNotReady runs and rvCallback
// is dropped; otherwise both are kept and the network's events decide which one runs.
void MediationAd::ShowRv(AdCallback rvCallback, AdCallback adsNotReady) {
    if (!IsRvReady()) {
        RunIfGiven(adsNotReady);
        return;
    }
    m_rvCallback = std::move(rvCallback);
    m_rvNotReadyCallback = std::move(adsNotReady);
    // Clears the mark of the previous show. Left at true, it would make EndRvWithoutReward return
    // early, and a video closed without its reward would never resume its caller.
    m_rvRewarded = false;
    Network().showRewardedAd(m_rvAdUnitId, Now());
}

bool MediationAd::IsInterstitialReady() const { return Network().isInterstitialReady(m_interstitialAdUnitId); }
bool MediationAd::IsExtraInterstitialReady() const {
    return Network().isInterstitialReady(m_extraInterstitialAdUnitId);
}
bool MediationAd::IsRvReady() const { return Network().isRewardedAdReady(m_rvAdUnitId); }

// The load methods only place the request; its result arrives through the loaded and failed
// handlers. They take no arguments so that RetryLoad can be given any of them as a member pointer.
void MediationAd::LoadInterstitial() { Network().loadInterstitial(m_interstitialAdUnitId, Now()); }
void MediationAd::LoadExtraInterstitial() { Network().loadInterstitial(m_extraInterstitialAdUnitId, Now()); }
void MediationAd::LoadRewardedAd() { Network().loadRewardedAd(m_rvAdUnitId, Now()); }

// --- the SDK's callbacks -----------------------------------------------------------------------------
// The interstitial and the extra interstitial share them: the interstitial's id tells them apart.

void MediationAd::OnInterstitialLoadedEvent(const std::string& adUnitId) {
    (adUnitId == m_interstitialAdUnitId ? m_interRetryAttempt : m_extraInterRetryAttempt) = 0;
}

// Each placement has its own counter and due time, so failures of one do not lengthen the waits of
// the other.
void MediationAd::OnInterstitialFailedEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo&) {
    if (adUnitId == m_interstitialAdUnitId)
        RetryLoad(m_interRetryAttempt, m_interRetryAt, &MediationAd::LoadInterstitial);
    else
        RetryLoad(m_extraInterRetryAttempt, m_extraInterRetryAt, &MediationAd::LoadExtraInterstitial);
}

// An ad that could not be displayed still runs the show's callback, so the game goes on as if it
// had been closed. The next load is requested first here, while a normal close runs the callback
// first.
void MediationAd::InterstitialFailedToDisplayEvent(const std::string& adUnitId, const sdk::ads::ErrorInfo&) {
    if (adUnitId == m_interstitialAdUnitId) {
        LoadInterstitial();
        RunIfGiven(m_interstitialCallback);
    } else {
        LoadExtraInterstitial();
        RunIfGiven(m_extraInterstitialCallback);
    }
}

void MediationAd::OnInterstitialDismissedEvent(const std::string& adUnitId) {
    if (adUnitId == m_interstitialAdUnitId) {
        // The callback runs before the next load is requested, so whatever it does happens ahead
        // of that request.
        RunIfGiven(m_interstitialCallback);
        LoadInterstitial();
    } else {
        RunIfGiven(m_extraInterstitialCallback);
        LoadExtraInterstitial();
    }
}

// A successful load ends the run of failures: after waits of 2, 4 and 8 s, the next failure waits
// 2 s again.
void MediationAd::OnRewardedAdLoadedEvent(const std::string&) { m_rvRetryAttempt = 0; }

void MediationAd::OnRewardedAdFailedEvent(const std::string&, const sdk::ads::ErrorInfo&) {
    RetryLoad(m_rvRetryAttempt, m_rvRetryAt, &MediationAd::LoadRewardedAd);
}

// Display failure and dismissal end alike: a new load is requested, then the caller is told unless
// the reward has already come.
void MediationAd::OnRewardedAdFailedToDisplayEvent(const std::string&, const sdk::ads::ErrorInfo&) {
    LoadRewardedAd();
    EndRvWithoutReward();
}

void MediationAd::OnRewardedAdDisplayedEvent(const std::string&) {}
void MediationAd::OnRewardedAdClickedEvent(const std::string&) {}

// Dismissal follows both a finished and an abandoned video; m_rvRewarded tells them apart inside
// EndRvWithoutReward.
void MediationAd::OnRewardedAdDismissedEvent(const std::string&) {
    LoadRewardedAd();
    EndRvWithoutReward();
}

void MediationAd::OnRewardedAdReceivedRewardEvent(const std::string&, const sdk::ads::Reward&) {
    // Set before the reward callback runs, so the dismissal that follows does not also report "not
    // ready". Dropping the other callback releases whatever it captured.
    m_rvRewarded = true;
    m_rvNotReadyCallback = nullptr;
    RunIfGiven(m_rvCallback);
}

void MediationAd::EndRvWithoutReward() {
    if (m_rvRewarded) return;
    // Moved to a local first, so the member is free when the callback runs: if that callback
    // starts another show, the new callbacks it stores are not lost. A second end event finds the
    // member empty and runs nothing.
    const AdCallback notReady = std::move(m_rvNotReadyCallback);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    m_rvNotReadyCallback = nullptr;
    RunIfGiven(notReady);
}

// --- the back-off ----------------------------------------------------------------------------------

void MediationAd::RetryLoad(std::int32_t& attempt, std::optional<double>& retryAt, void (MediationAd::*load)()) {
    // Raised before the delay is worked out. A first failure at time 100 makes attempt 1, a delay
    // of 2 s and a due time of 102; a second failure at 103 makes attempt 2 and a due time of 107.
    ++attempt;
    const float delay = RetryDelay(attempt);
    retryAt = Now() + static_cast<double>(delay);
    (void)LoadAfter(delay, &retryAt, load);
}

// On the real clock, tied to this component: retries go on while a scene is frozen.
ff::Task<void> MediationAd::LoadAfter(float seconds, std::optional<double>* retryAt, void (MediationAd::*load)()) {
    // The delay is given in whole milliseconds, so 2 s becomes 2000.
    co_await ff::Delay{static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * 1000.0))};
    // Cleared before the load, so that a due time set by a failure reported during that load would
    // not be wiped. The pointer refers to a member of this component, which must still exist here.
    retryAt->reset();
    (this->*load)();
}

// now must come from the same clock as Now(), as the due times do.
nlohmann::json MediationAd::RetryState(double now) const {
    const auto placement = [now](const std::string& id, std::int32_t attempt, const std::optional<double>& at) {
        return nlohmann::json{{"adUnitId", id},
                              {"retryAttempt", attempt},
                              {"nextRetryIn", at ? nlohmann::json(std::max(0.0, *at - now)) : nlohmann::json(nullptr)}};
    };
    // Starts as an object, so with every placement switched off the result is {} and not null.
    nlohmann::json out = nlohmann::json::object();
    if (enableInterstitial) out["interstitial"] = placement(m_interstitialAdUnitId, m_interRetryAttempt, m_interRetryAt);
    if (enableExtraInterstitial)
        out["extraInterstitial"] = placement(m_extraInterstitialAdUnitId, m_extraInterRetryAttempt, m_extraInterRetryAt);
    if (enableRv) out["rewarded"] = placement(m_rvAdUnitId, m_rvRetryAttempt, m_rvRetryAt);
    return out;
}

}  // namespace fivefold
