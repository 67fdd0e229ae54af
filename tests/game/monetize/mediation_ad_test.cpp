// The mediation adapter over the world's ad network, through the frame loop on the virtual
// clock: start-up with and without the deployment's key, the facade's slots filled per kind,
// interstitials completing on close or display failure, rewarded videos paying only at their
// end (and resuming a caller that passed a not-ready callback when they do not), reloads after
// every show, and the load back-off on real time.
#include "game/monetize/mediation_ad.h"

#include "engine/scene/world.h"
#include "game/monetize/ad_manager.h"
#include "game/monetize/ad_network_service.h"
#include "tests/game/monetize/monetize_test_support.h"
#include "tests/support/env_override.h"
#include "tests/support/quiet_log.h"

#include <string>
#include <vector>

namespace {

using fivefold::AdManager;
using fivefold::MediationAd;
using nlohmann::json;

// Follows the MediationAd component from the key it needs to the ads it shows and the loads it
// repeats. adapter() adds the component with its ad units, and ready() also runs one second for
// the start and the first loads, so behaviour meant for those loads has to be set before ready().
// Requests go through AdManager, which uses the slots that the adapter fills once the network has
// started. The tests steer the outcome through the network's behaviour() and read its state to see
// which ids are loading or loaded.
const std::string kWellFormedKey(86, 'A');
constexpr const char* kInterstitial = "test-interstitial";
constexpr const char* kExtra = "test-interstitial-extra";
constexpr const char* kRewarded = "test-rewarded";

// The base class is built first, so data() can already be used to set up config_. Both environment
// overrides are in place before a test body runs, and therefore before adapter() creates the
// component that depends on them.
class MediationAdTest : public fftest::MonetizeTest {
protected:
    // No user settings file is read: the configuration directory is the test's own.
    MediationAdTest() : config_("XDG_CONFIG_HOME", (data() / "config").string()) {}

    // The adapter on a surviving object, as in the boot scene, with the kinds switched on.
    MediationAd& adapter(bool interstitial = true, bool extra = false, bool rewarded = true) {
        ff::GameObject& object = world->createObject("MediationAd");
        object.markSurviveSceneLoad();
        // The fields are filled after addComponent() but before a frame runs, so this setup works
        // only as long as the component does not read them at its creation.
        MediationAd& ad = object.addComponent<MediationAd>();
        ad.enableBanner = true;
        ad.androidBannerAdUnitId = "test-banner";
        ad.iosBannerAdUnitId = "test-ios-banner";
        ad.bannerPosition = sdk::ads::Position::BottomCenter;
        ad.enableInterstitial = interstitial;
        ad.androidInterstitialAdUnitId = kInterstitial;
        ad.enableExtraInterstitial = extra;
        ad.androidExtraInterstitialAdUnitId = kExtra;
        ad.enableRv = rewarded;
        ad.androidRvAdUnitId = kRewarded;
        ad.iosRvAdUnitId = "test-ios-rewarded";
        return ad;
    }
    // The adapter, started and with its first loads done.
    MediationAd& ready(bool interstitial = true, bool extra = false, bool rewarded = true) {
        MediationAd& ad = adapter(interstitial, extra, rewarded);
        advance(1.0);
        return ad;
    }

    sdk::ads::AdNetwork& network() const { return fivefold::AdNetworkOf(*world).network(); }
    json state() const { return network().state(fivefold::AdNetworkOf(*world).now()); }
    // The state is taken anew on each call. An id in neither list has no load running and no ad to
    // show; right after a load was seen running, that means it failed.
    bool loading(const std::string& id) const { return contains(state()["loading"], id); }
    bool loaded(const std::string& id) const { return contains(state()["loaded"], id); }
    static bool contains(const json& list, const std::string& id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    }
    // The person's close button, once the ad lets itself be closed.
    void closeAd() {
        // The condition itself does the closing: close() is tried again as frames pass and refused
        // until the ad's wait is over, and the try that succeeds ends the loop. A failed ASSERT
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(runUntil([&] { return network().close(fivefold::AdNetworkOf(*world).now()); }, 10.0));
    }

    fftest::EnvOverride key_{fivefold::kAdSdkKeyVariable, kWellFormedKey};
    fftest::EnvOverride config_;
};

TEST_F(MediationAdTest, WithoutAKeyTheNetworkNeverStartsAndTheGamePlaysOnWithoutAds) {
    // Lies on top of the fixture's key_. As a local it is undone first, and the fixture's own
    // override after it.
    fftest::EnvOverride noKey(fivefold::kAdSdkKeyVariable, std::nullopt);
    adapter();
    advance(5.0);
    EXPECT_FALSE(network().isStarted());
    EXPECT_FALSE(adSlots().IsInitialized);
    EXPECT_EQ(fftest::logged("no ad SDK key is set").size(), 1u) << "said once";

    int completed = 0, notReady = 0;
    // Both requests must answer before they return: no frame runs between them and the counts
    // below, so a game that waits for either callback is not left hanging.
    AdManager::ShowInterstitial(*world, [&] { ++completed; });
    AdManager::RequestRv(*world, [] { FAIL() << "no reward without ads"; }, [&] { ++notReady; });
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(notReady, 1);
}

TEST_F(MediationAdTest, AMalformedKeyKeepsTheAdsOffAndIsNeverWrittenToTheLog) {
    // 10 + 40 = 50 characters instead of 86. The letters and hyphens all belong to the URL-safe
    // alphabet, so it is the length that makes this key malformed.
    const std::string badKey = "not-a-key-" + std::string(40, 'x');
    fftest::EnvOverride bad(fivefold::kAdSdkKeyVariable, badKey);
    adapter();
    advance(2.0);
    EXPECT_FALSE(network().isStarted());
    EXPECT_EQ(fftest::logged("not 86 characters of URL-safe Base64").size(), 1u);
    EXPECT_TRUE(fftest::logged(badKey).empty());
}

TEST_F(MediationAdTest, TheKeyComesFromTheUserSettingsFileWhenTheEnvironmentHasNone) {
    fftest::EnvOverride noKey(fivefold::kAdSdkKeyVariable, std::nullopt);
    // Lands under the directory that config_ names in XDG_CONFIG_HOME, and is written before the
    // adapter exists so that it is there when the key is looked up.
    write("config/fivefold/settings.json", json{{"adSdkKey", kWellFormedKey}}.dump());
    adapter();
    advance(1.0);
    EXPECT_TRUE(network().isStarted());
    EXPECT_TRUE(adSlots().IsInitialized);
    EXPECT_TRUE(fftest::logged(kWellFormedKey).empty());
}

TEST_F(MediationAdTest, OnceStartedTheSlotsOfTheKindsSwitchedOnAreFilledAndTheFullScreenKindsLoad) {
    adapter(/*interstitial=*/true, /*extra=*/false, /*rewarded=*/true);
    steps(1);
    EXPECT_FALSE(adSlots().IsInitialized) << "the start takes a moment";
    advance(1.0);
    EXPECT_TRUE(adSlots().IsInitialized);
    EXPECT_TRUE(adSlots().ShowBannerAction && adSlots().HideBannerAction);
    EXPECT_FALSE(adSlots().ShowMediumBannerAction) << "switched off";
    EXPECT_TRUE(adSlots().ShowInterstitialAction && adSlots().IsInterstitialFunc);
    EXPECT_FALSE(adSlots().ShowExtraInterstitialAction);
    EXPECT_TRUE(adSlots().ShowRvAction && adSlots().IsRvFunc);
    EXPECT_TRUE(AdManager::IsInterstitialReady(*world));
    EXPECT_TRUE(AdManager::IsRvReady(*world));

    // The banner exists, white, at its position, and shows only when asked.
    ASSERT_EQ(network().banners().size(), 1u);
    // A copy, so it keeps the state from before ShowBanner(); the last check has to fetch the
    // banner again to see the change.
    const sdk::ads::BannerView banner = network().banners().front();
    EXPECT_EQ(banner.adUnitId, "test-banner") << "the Android ids are the ones in use";
    EXPECT_EQ(banner.position, sdk::ads::Position::BottomCenter);
    // With parts from 0 to 1, a sum of 4 is possible only when all of them are 1, which is opaque
    // white.
    EXPECT_EQ(banner.background.r + banner.background.g + banner.background.b + banner.background.a, 4.0f);
    EXPECT_FALSE(banner.shown);
    AdManager::ShowBanner(*world);
    EXPECT_TRUE(network().banners().front().shown);
}

TEST_F(MediationAdTest, ABannerAskedForBeforeTheStartIsLost) {
    adapter();
    steps(1);
    // One frame in, the banner slot is still empty, so the request ends in a warning. Nothing
    // remembers it: the banner made later by the start stays hidden until it is asked for again.
    AdManager::ShowBanner(*world);
    advance(2.0);
    EXPECT_FALSE(network().banners().front().shown);
    EXPECT_EQ(fftest::logged("Sdk Init fail!", ff::log::Level::Warning).size(), 1u);
}

TEST_F(MediationAdTest, WithOnlyTheExtraInterstitialOnItLoadsAndTheInterstitialSlotStaysEmpty) {
    ready(/*interstitial=*/false, /*extra=*/true, /*rewarded=*/false);
    EXPECT_TRUE(loaded(kExtra));
    EXPECT_FALSE(adSlots().ShowInterstitialAction);
    EXPECT_TRUE(AdManager::IsExtraInterstitialReady(*world));
    int completed = 0;
    AdManager::ShowExtraInterstitial(*world, [&] { ++completed; });
    closeAd();
    steps(1);
    EXPECT_EQ(completed, 1) << "its callbacks were registered";
}

TEST_F(MediationAdTest, AnInterstitialCompletesOnceWhenClosedAndTheNextOneStartsLoading) {
    ready();
    int completed = 0;
    AdManager::ShowInterstitial(*world, [&] { ++completed; });
    EXPECT_EQ(completed, 0) << "the ad is on screen";
    EXPECT_TRUE(network().showing());
    advance(1.0);
    // 1 of the 2 seconds has passed; a refused close() leaves the ad up, so closeAd() can go on
    // trying.
    EXPECT_FALSE(network().close(fivefold::AdNetworkOf(*world).now())) << "no close button for 2 seconds";
    closeAd();
    steps(1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(loading(kInterstitial));
    advance(1.0);
    EXPECT_TRUE(loaded(kInterstitial));
    // Checked again after the reload: a new ad becoming ready must not run the old request's
    // completion a second time.
    EXPECT_EQ(completed, 1);
}

TEST_F(MediationAdTest, WithNoInterstitialReadyTheCompletionRunsBeforeTheRequestReturnsAndNothingLoads) {
    // Set before ready(), so the adapter's first load already finds no ad.
    network().behaviour().fillInterstitial = false;
    network().behaviour().failNextLoads = 0;
    ready();
    ASSERT_FALSE(AdManager::IsInterstitialReady(*world));
    int completed = 0;
    AdManager::ShowInterstitial(*world, [&] { ++completed; });
    EXPECT_EQ(completed, 1);
    // ready() ran 1 second, less than the 2 seconds before a first retry, so a load seen here
    // could only have been started by the request.
    EXPECT_FALSE(loading(kInterstitial));
}

TEST_F(MediationAdTest, AnInterstitialThatFailsToDisplayCompletesAndReloadsAtOnce) {
    ready();
    // Set once the ad is loaded, so that the request finds it ready and only the display fails.
    // This path has no back-off: the next load must be running one frame later.
    network().behaviour().failNextDisplays = 1;
    int completed = 0;
    AdManager::ShowInterstitial(*world, [&] { ++completed; });
    steps(1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(loading(kInterstitial));
}

// What the game's callbacks see of a rewarded video, by how it ends.
struct RvEnding {
    const char* name;
    bool watchToEnd;       // the person waits for the reward before closing
    bool displayFails;
    // How often each callback is expected to run. In each case below exactly one of the two is 1,
    // so the caller is resumed once however the video ends.
    int rewards, notReady;
};

class RewardedEndings : public MediationAdTest, public ::testing::WithParamInterface<RvEnding> {};

TEST_P(RewardedEndings, TheRewardComesOnlyAtTheEndAndAnyOtherEndingResumesTheCaller) {
    const RvEnding& ending = GetParam();
    ready();
    network().behaviour().failNextDisplays = ending.displayFails ? 1 : 0;
    int rewards = 0, notReady = 0;
    AdManager::RequestRv(*world, [&] { ++rewards; }, [&] { ++notReady; });
    // A video that fails to display leaves nothing to watch or close, so the person's part is
    // skipped.
    if (!ending.displayFails) {
        ASSERT_TRUE(network().showing());
        // 5.1 seconds pass the 5 at which the reward is due; without this wait the close below
        // comes early and pays nothing.
        if (ending.watchToEnd) advance(5.1);
        // A rewarded video can be closed from its start, so one call is enough and closeAd() with
        // its repeated tries is not needed.
        network().close(fivefold::AdNetworkOf(*world).now());
    }
    // Long enough for the callbacks to arrive, yet short enough to catch the next load while it is
    // still running.
    advance(0.1);
    EXPECT_EQ(rewards, ending.rewards);
    EXPECT_EQ(notReady, ending.notReady);
    EXPECT_TRUE(loading(kRewarded)) << "the next video loads at once";
    advance(5.0);
    EXPECT_EQ(rewards, ending.rewards) << "nothing runs twice";
    EXPECT_EQ(notReady, ending.notReady);
}

// The last argument names each test after its case. GoogleTest needs these names to be unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(MediationAd, RewardedEndings,
                         ::testing::Values(RvEnding{"WatchedToTheEnd", true, false, 1, 0},
                                           RvEnding{"ClosedEarly", false, false, 0, 1},
                                           RvEnding{"FailedToDisplay", false, true, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediationAdTest, ARewardedRequestWithNoVideoReadyRunsOnlyTheNotReadyCallbackAtOnce) {
    network().behaviour().fillRewarded = false;
    ready();
    int rewards = 0, notReady = 0;
    AdManager::RequestRv(*world, [&] { ++rewards; }, [&] { ++notReady; });
    EXPECT_EQ(notReady, 1);
    EXPECT_EQ(rewards, 0);
}

TEST(MediationAdRetry, TheDelayDoublesFromTwoSecondsUpToSixtyFour) {
    // Attempts count from 1 and the delay is 2 to the power of the attempt, with the exponent held
    // at 6: attempt 1 gives 2, attempt 6 gives 64, and attempt 7 gives 64 again.
    const std::vector<float> expected{2, 4, 8, 16, 32, 64, 64, 64};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(MediationAd::RetryDelay(static_cast<std::int32_t>(i + 1)), expected[i]) << "attempt " << i + 1;
    // Without the bound, 2 to the power of a million would overflow a float to infinity and the
    // retry would never come.
    EXPECT_EQ(MediationAd::RetryDelay(1'000'000), 64.0f) << "the counter has no bound, the exponent has";
}

// Seconds from each failed load to the retry's start, on real time while the game stands still.
TEST_F(MediationAdTest, FailedLoadsAreRetriedAfterGrowingDelaysOnRealTimeAndASuccessStartsOver) {
    // Seven failures are the first load and six retries, which makes seven waits; the eighth load
    // succeeds.
    network().behaviour().failNextLoads = 7;
    network().behaviour().fillRewarded = false;  // only the interstitial counts here
    // At time scale 0 a retry timed on game time would never come due, so the gaps below can
    // appear only if the adapter waits on real time.
    world->setTimeScale(0.0f);
    MediationAd& ad = adapter(/*interstitial=*/true, /*extra=*/false, /*rewarded=*/false);
    std::vector<double> gaps;
    double failedAt = -1.0;
    bool wasLoading = false;
    // The expected waits add up to 190 seconds, and the loads take a little more. The limit, 260
    // seconds at 60 frames a second, ends the loop if the retries stop coming.
    for (int frame = 0; frame < 60 * 260 && gaps.size() < 7; ++frame) {
        steps(1);
        const double now = fivefold::AdNetworkOf(*world).now();
        const bool isLoading = loading(kInterstitial);
        // A load that ran in the last frame and now is neither running nor loaded has just failed.
        if (wasLoading && !isLoading && !loaded(kInterstitial)) failedAt = now;
        // A load that starts after a failure is a retry. The -1 in failedAt keeps the very first
        // load, which no failure came before, out of the list.
        if (!wasLoading && isLoading && failedAt >= 0.0) gaps.push_back(now - failedAt);
        wasLoading = isLoading;
    }
    const std::vector<double> expected{2, 4, 8, 16, 32, 64, 64};
    ASSERT_EQ(gaps.size(), expected.size());
    // Both ends of a gap are seen only frame by frame, so it can be off by a frame or so; 0.05
    // seconds allows for that.
    for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.05) << "retry " << i + 1;
    EXPECT_TRUE(runUntil([&] { return loaded(kInterstitial); }, 2.0));
    EXPECT_EQ(ad.m_interRetryAttempt, 0) << "a success resets the counter";

    // The next failure waits 2 seconds again.
    network().behaviour().failNextLoads = 1;
    // Shows and closes the ad that is loaded, so that the adapter asks for another; that reload
    // meets the one failure set above.
    AdManager::ShowInterstitial(*world, [] {});
    closeAd();
    ASSERT_TRUE(runUntil([&] { return loading(kInterstitial); }, 1.0)) << "the reload after the close";
    ASSERT_TRUE(runUntil([&] { return !loading(kInterstitial); }, 2.0));
    ASSERT_FALSE(loaded(kInterstitial));
    EXPECT_EQ(ad.m_interRetryAttempt, 1);
    // 1.9 and then 2.1 seconds enclose the expected delay of 2. Had the success not reset the
    // counter, the wait here would be 64 seconds.
    advance(1.9);
    EXPECT_FALSE(loading(kInterstitial));
    advance(0.2);
    EXPECT_TRUE(loading(kInterstitial));
}

TEST_F(MediationAdTest, TheTwoInterstitialsKeepCountersOfTheirOwn) {
    network().behaviour().failNextLoads = 2;  // the first load of each
    MediationAd& ad = adapter(/*interstitial=*/true, /*extra=*/true, /*rewarded=*/false);
    advance(1.0);
    EXPECT_EQ(ad.m_interRetryAttempt, 1);
    EXPECT_EQ(ad.m_extraInterRetryAttempt, 1);
    const json retries = ad.RetryState(fivefold::AdNetworkOf(*world).now());
    // Start-up and the failed load took part of the second that has passed, so more than 1 of the
    // 2 seconds of delay is still to come.
    for (const char* placement : {"interstitial", "extraInterstitial"}) {
        EXPECT_EQ(retries[placement]["retryAttempt"], 1) << placement;
        EXPECT_GT(retries[placement]["nextRetryIn"].get<double>(), 1.0) << placement;
        EXPECT_LE(retries[placement]["nextRetryIn"].get<double>(), 2.0) << placement;
    }
    EXPECT_FALSE(retries.contains("rewarded")) << "switched off";
    // Takes the clock past the retry and the load it starts; null then stands for no retry
    // waiting.
    advance(3.0);
    EXPECT_TRUE(ad.RetryState(fivefold::AdNetworkOf(*world).now())["interstitial"]["nextRetryIn"].is_null());
    EXPECT_TRUE(loaded(kInterstitial));
    EXPECT_TRUE(loaded(kExtra));
    EXPECT_EQ(ad.m_interRetryAttempt, 0);
    EXPECT_EQ(ad.m_extraInterRetryAttempt, 0);
}

TEST_F(MediationAdTest, TwoInterstitialsOnOneIdAreReportedSinceTheirCallbacksCannotBeToldApart) {
    MediationAd& ad = adapter(/*interstitial=*/true, /*extra=*/true, /*rewarded=*/false);
    // Changed after adapter() but before the first frame, so the start already sees the same id
    // for both kinds.
    ad.androidExtraInterstitialAdUnitId = kInterstitial;
    steps(1);
    EXPECT_EQ(fftest::logged("share the ad unit id \"test-interstitial\"", ff::log::Level::Error).size(), 1u);
}

}  // namespace
