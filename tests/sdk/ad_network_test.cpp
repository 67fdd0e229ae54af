// The ad network stand-in through its public operations, on a clock the test moves by hand:
// start-up, loads, shows, the full-screen ads' courses and the order its callbacks come in.
#include "sdk/ads/ad_network.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace sdk::ads;
using nlohmann::json;
using Calls = std::vector<std::string>;

// Matches the form the start test accepts: 86 characters, with one fewer or one more refused.
const std::string kWellFormedAdKey(86, 'A');

// A network on a hand-driven clock whose callbacks write one line each into `calls`.
struct ClockedNetwork {
    ClockedNetwork() {
        // The callbacks are filled in by position: loaded, loadFailed, displayFailed, hidden.
        // Several share a signature, so two in the wrong order would still compile and write the
        // wrong lines.
        network.setInterstitialCallbacks(InterstitialCallbacks{
            [this](const std::string& id) { calls.push_back("interstitial loaded " + id); },
            [this](const std::string& id, const ErrorInfo& e) {
                calls.push_back("interstitial loadFailed " + id + " " + std::to_string(e.code));
            },
            [this](const std::string& id, const ErrorInfo& e) {
                calls.push_back("interstitial displayFailed " + id + " " + std::to_string(e.code));
            },
            [this](const std::string& id) { calls.push_back("interstitial hidden " + id); }});
        // By position again: loaded, loadFailed, displayFailed, displayed, clicked, hidden,
        // reward. The reward line ends with its label and amount, as in "rewarded reward rv coins
        // 1".
        network.setRewardedCallbacks(RewardedCallbacks{
            [this](const std::string& id) { calls.push_back("rewarded loaded " + id); },
            [this](const std::string& id, const ErrorInfo& e) {
                calls.push_back("rewarded loadFailed " + id + " " + std::to_string(e.code));
            },
            [this](const std::string& id, const ErrorInfo& e) {
                calls.push_back("rewarded displayFailed " + id + " " + std::to_string(e.code));
            },
            [this](const std::string& id) { calls.push_back("rewarded displayed " + id); },
            [this](const std::string& id) { calls.push_back("rewarded clicked " + id); },
            [this](const std::string& id) { calls.push_back("rewarded hidden " + id); },
            [this](const std::string& id, const Reward& r) {
                calls.push_back("rewarded reward " + id + " " + r.label + " " + std::to_string(r.amount));
            }});
    }
    // The callbacks hold this object's address, so a copy's network would write into the calls of
    // the object it was copied from.
    ClockedNetwork(const ClockedNetwork&) = delete;
    ClockedNetwork& operator=(const ClockedNetwork&) = delete;

    // Moves the clock to `at` and pumps there.
    void pumpAt(double at) {
        // The clock is set before the pump because callbacks run inside it and may pass `now` back
        // to the network, as the retrying and closing callbacks further down do.
        now = at;
        network.pump(now);
    }
    // With 0.0 this pumps once more at the same time, which delivers what has fallen due since the
    // last pump without letting time pass.
    void pumpAfter(double seconds) { pumpAt(now + seconds); }
    // Leaves the clock startSeconds later than before. A failed ASSERT in a helper like this one
    // leaves only the helper, and the calling test goes on.
    void start() {
        network.setSdkKey(kWellFormedAdKey);
        ASSERT_TRUE(network.start(now));
        pumpAfter(network.behaviour().startSeconds);
        ASSERT_TRUE(network.isStarted());
    }
    // The "loaded" line stays in `calls`, so a test that compares later lines has to call take()
    // first.
    void loadedInterstitial(const std::string& id) {
        network.loadInterstitial(id, now);
        pumpAfter(network.behaviour().loadSeconds);
        ASSERT_TRUE(network.isInterstitialReady(id));
    }
    void loadedRewarded(const std::string& id) {
        network.loadRewardedAd(id, now);
        pumpAfter(network.behaviour().loadSeconds);
        ASSERT_TRUE(network.isRewardedAdReady(id));
    }
    // The calls made since the last time this was asked.
    Calls take() { return std::exchange(calls, {}); }

    AdNetwork network;
    // Starts away from zero, so a delay mistaken for a clock time would show: with a delay of 0.5
    // a load asked for at 10.0 is due at 10.5, not at 0.5.
    double now = 10.0;
    Calls calls;
};

// Inherits the clocked network so that tests use its members directly; GoogleTest builds a new one
// for each test. Tests that walk a table of cases make a local ClockedNetwork per row instead, so
// that no state passes from row to row.
class AdNetworkTest : public ::testing::Test, protected ClockedNetwork {};

// --- start-up ------------------------------------------------------------------------------------

TEST(AdNetworkStart, StartsOnlyWithAWellFormedKeyAndReportsItAtALaterPump) {
    struct Case {
        const char* what;
        std::string key;
        bool starts;
    };
    // The '+' and '=' rows have the right length, 85 + 1 = 86, so only the character can be the
    // reason for refusal. The accepted row is 40 + 40 + 6 = 86 characters and includes '-' and
    // '_'.
    const Case cases[] = {
        {"no key", "", false},
        {"85 characters", std::string(85, 'A'), false},
        {"87 characters", std::string(87, 'A'), false},
        {"standard Base64's '+'", std::string(85, 'A') + "+", false},
        {"padding", std::string(85, 'A') + "=", false},
        {"the URL-safe alphabet", std::string(40, 'z') + std::string(40, '9') + "-_-_AZ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdNetwork network;
        int started = 0;
        network.setSdkStartedCallback([&](const Configuration&) { ++started; });
        network.setSdkKey(c.key);
        EXPECT_EQ(network.start(1.0), c.starts);
        EXPECT_EQ(started, 0) << "the started callback never runs inside start";
        // Just before the start is due, no row may be started. The pump at the exact time then has
        // to start the accepted key, so the limit itself counts as due.
        network.pump(1.0 + network.behaviour().startSeconds - 0.01);
        EXPECT_FALSE(network.isStarted());
        network.pump(1.0 + network.behaviour().startSeconds);
        EXPECT_EQ(network.isStarted(), c.starts);
        EXPECT_EQ(started, c.starts ? 1 : 0);
        // A malformed key is not reported as set, so the state cannot suggest that one was taken.
        EXPECT_EQ(network.state(2.0)["keySet"], c.starts);
    }
}

TEST(AdNetworkStart, NeverShowsItsKeyAndStartsOnce) {
    AdNetwork network;
    int started = 0;
    network.setSdkStartedCallback([&](const Configuration&) { ++started; });
    network.setSdkKey(kWellFormedAdKey);
    EXPECT_TRUE(network.start(0.0));
    // The second call meets a start under way and the third, after the pump, a network already
    // started. Both answer true but set off nothing, so the callback is counted once.
    EXPECT_TRUE(network.start(0.1));
    network.pump(5.0);
    EXPECT_TRUE(network.start(5.0));
    // Gives a start wrongly queued by the third call time to fall due before the count is read.
    network.pump(10.0);
    EXPECT_EQ(started, 1);
    const json state = network.state(10.0);
    EXPECT_EQ(state["started"], true);
    // Looks for ten characters in a row, not the whole key, so a shortened key in the state would
    // be found too.
    EXPECT_EQ(state.dump().find("AAAAAAAAAA"), std::string::npos) << state.dump();
}

// What is lost is the show, not the banner: one created before the start is in the list
// afterwards, hidden, and needs a new showBanner.
TEST(AdNetworkStart, BannersAskedForBeforeTheStartAreLost) {
    ClockedNetwork n;
    n.network.createBanner("banner", Position::BottomCenter);
    n.network.showBanner("banner");
    n.start();
    ASSERT_EQ(n.network.banners().size(), 1u);
    EXPECT_FALSE(n.network.banners()[0].shown);
    n.network.showBanner("banner");
    EXPECT_TRUE(n.network.banners()[0].shown);
    n.network.hideBanner("banner");
    EXPECT_FALSE(n.network.banners()[0].shown);
}

TEST(AdNetworkStart, BannersShowOnlyWithFillOfTheirKind) {
    ClockedNetwork n;
    n.start();
    n.network.createBanner("banner", Position::TopRight);
    n.network.createMediumBanner("medium", Position::Centered);
    n.network.setBannerBackgroundColor("banner", Color{1, 1, 1, 1});
    // behaviour() gives access to the live settings, so the change holds for the shows that
    // follow. Only the medium kind loses its fill and the plain banner must still appear.
    n.network.behaviour().fillMediumBanner = false;
    n.network.showBanner("banner");
    n.network.showMediumBanner("medium");
    const std::vector<BannerView> banners = n.network.banners();
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0].adUnitId, "banner");
    EXPECT_TRUE(banners[0].shown);
    EXPECT_EQ(banners[0].position, Position::TopRight);
    EXPECT_EQ(banners[0].background.a, 1.0f);
    EXPECT_EQ(banners[1].format, Format::MediumBanner);
    EXPECT_FALSE(banners[1].shown);
    // Compares the whole entry, so a key added to a banner's state fails here until it is listed.
    // The background colour is not part of it.
    EXPECT_EQ(n.network.state(n.now)["banners"][0],
              json({{"adUnitId", "banner"}, {"format", "banner"}, {"position", "TopRight"}, {"shown", true}}));
}

// --- loads -----------------------------------------------------------------------------------------

TEST_F(AdNetworkTest, ALoadsOutcomeComesLoadSecondsLater) {
    start();
    network.loadInterstitial("inter", now);
    network.loadRewardedAd("rv", now);
    // Two plain strings make a JSON array here. The library builds an object from a braced list
    // only when each element is itself a pair that begins with a string, as in the banner check
    // above.
    EXPECT_EQ(network.state(now)["loading"], json({"inter", "rv"}));
    EXPECT_FALSE(network.isInterstitialReady("inter"));
    // Worked out from the setting and not written as a number, so the test holds when the default
    // load time changes.
    const double due = now + network.behaviour().loadSeconds;
    pumpAt(due - 0.01);
    EXPECT_TRUE(take().empty());
    pumpAt(due);
    // Both loads fall due at the same moment, and they are reported in the order they were asked
    // for.
    EXPECT_EQ(take(), (Calls{"interstitial loaded inter", "rewarded loaded rv"}));
    EXPECT_TRUE(network.isInterstitialReady("inter"));
    EXPECT_TRUE(network.isRewardedAdReady("rv"));
    EXPECT_FALSE(network.isRewardedAdReady("inter")) << "readiness is asked per format";
    EXPECT_FALSE(network.isInterstitialReady("rv"));
    EXPECT_EQ(network.state(now)["loaded"], json({"inter", "rv"}));
}

TEST_F(AdNetworkTest, ALoadOfAnIdLoadedOrLoadingChangesNothing) {
    start();
    network.loadInterstitial("inter", now);
    // This repeat meets a load under way, and the one after the pump meets an ad already loaded.
    // Neither may start a load or report a failure, so a single line is expected at the end.
    network.loadInterstitial("inter", now + 0.1);
    pumpAfter(1.0);
    network.loadInterstitial("inter", now);
    pumpAfter(1.0);
    EXPECT_EQ(take(), (Calls{"interstitial loaded inter"}));
}

TEST(AdNetworkLoads, FailAsTheBehaviourSays) {
    struct Case {
        const char* what;
        json settings;
        bool started;
        Calls expected;
    };
    // Both formats are loaded in each row, the interstitial first. failNextLoads is shared between
    // them and counts calls: at 1 the interstitial takes the failure and the rewarded ad loads.
    // The last row shows that a forced failure comes before the fill check, giving -5001 and not
    // 204.
    const Case cases[] = {
        {"not started", json::object(), false,
         {"interstitial loadFailed inter -24", "rewarded loadFailed rv -24"}},
        {"no fill at all", {{"fill", false}}, true,
         {"interstitial loadFailed inter 204", "rewarded loadFailed rv 204"}},
        {"no interstitial fill", {{"fillInterstitial", false}}, true,
         {"interstitial loadFailed inter 204", "rewarded loaded rv"}},
        {"no rewarded fill", {{"fillRewarded", false}}, true,
         {"interstitial loaded inter", "rewarded loadFailed rv 204"}},
        {"the next load fails", {{"failNextLoads", 1}}, true,
         {"interstitial loadFailed inter -5001", "rewarded loaded rv"}},
        {"the next two loads fail, whatever the fill", {{"failNextLoads", 2}, {"fill", false}}, true,
         {"interstitial loadFailed inter -5001", "rewarded loadFailed rv -5001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockedNetwork n;
        // Replaces all the settings before the start. Those a row does not name take their
        // defaults, so start() and the load still have delays to wait for.
        n.network.behaviour() = behaviourFromJson(c.settings);
        if (c.started) n.start();
        n.network.loadInterstitial("inter", n.now);
        n.network.loadRewardedAd("rv", n.now);
        // Even a load refused because the network is not started reports nothing inside the call;
        // the failure comes loadSeconds later like the others.
        EXPECT_TRUE(n.take().empty());
        n.pumpAfter(n.network.behaviour().loadSeconds);
        EXPECT_EQ(n.take(), c.expected);
        EXPECT_TRUE(n.network.state(n.now)["loading"].empty());
        // Forced failures are used up one per load, so a row that asked for two is back at 0 after
        // its two loads.
        EXPECT_EQ(n.network.behaviour().failNextLoads, 0);
    }
}

TEST_F(AdNetworkTest, AFailedLoadLeavesTheIdFreeToLoadAgain) {
    start();
    // One forced failure: the first load uses it up and the second, for the same id, goes through.
    // An id still held as loading would swallow the second call, as in the test of repeated loads.
    network.behaviour().failNextLoads = 1;
    network.loadInterstitial("inter", now);
    pumpAfter(1.0);
    network.loadInterstitial("inter", now);
    pumpAfter(1.0);
    EXPECT_EQ(take(), (Calls{"interstitial loadFailed inter -5001", "interstitial loaded inter"}));
}

// --- shows -----------------------------------------------------------------------------------------

TEST_F(AdNetworkTest, AShowFailsToDisplayWhenNothingIsLoadedAnotherAdIsUpOrItIsToldTo) {
    start();
    network.showInterstitial("inter", now);
    network.showRewardedAd("rv", now);
    EXPECT_TRUE(take().empty()) << "failures come at a pump too";
    // The failures are due at the time of the show itself, so a pump at the same clock time is
    // enough to deliver them.
    pumpAfter(0.0);
    EXPECT_EQ(take(), (Calls{"interstitial displayFailed inter -24", "rewarded displayFailed rv -24"}));

    loadedInterstitial("inter");
    loadedRewarded("rv");
    take();
    // Fails a show of an ad that is loaded, with no other ad up, so the setting alone causes it.
    // The ad is spent all the same and has to be loaded again below.
    network.behaviour().failNextDisplays = 1;
    network.showInterstitial("inter", now);
    pumpAfter(0.0);
    EXPECT_EQ(take(), (Calls{"interstitial displayFailed inter -4205"}));
    EXPECT_FALSE(network.isInterstitialReady("inter")) << "an ad that failed to show is used up";
    EXPECT_FALSE(network.showing());

    loadedInterstitial("inter");
    take();
    network.showRewardedAd("rv", now);
    // The rewarded ad went up on the line before, so this show is refused. The code is the same
    // -4205 as for the forced failure, but here the interstitial stays ready; a caller cannot tell
    // from the code whether it needs a new load.
    network.showInterstitial("inter", now);
    pumpAfter(0.0);
    EXPECT_EQ(take(), (Calls{"rewarded displayed rv", "interstitial displayFailed inter -4205"}));
    EXPECT_TRUE(network.isInterstitialReady("inter")) << "a show refused for another ad uses nothing up";
    // Stops the test when no ad is up, since the next line reaches into it.
    ASSERT_TRUE(network.showing());
    EXPECT_EQ(network.showing()->adUnitId, "rv");
}

TEST_F(AdNetworkTest, AnInterstitialClosesOnlyOnceItsCloseButtonHasAppeared) {
    start();
    loadedInterstitial("inter");
    take();
    const double shownAt = now;
    network.showInterstitial("inter", now);
    EXPECT_FALSE(network.isInterstitialReady("inter")) << "a shown ad is used up";
    ASSERT_TRUE(network.showing());
    EXPECT_EQ(network.showing()->format, Format::Interstitial);
    const double closeAfter = network.behaviour().closeAfterSeconds;
    // A refused close returns false and leaves the ad up. The limit is tested from both sides:
    // 0.01 seconds early is refused, and the exact moment is accepted below.
    EXPECT_FALSE(network.close(shownAt + closeAfter - 0.01));
    pumpAt(shownAt + closeAfter - 0.01);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(network.showing()) << "a person ends it: it stays up however long it runs";
    EXPECT_FALSE(network.state(now)["showing"]["canClose"]);
    EXPECT_TRUE(network.close(shownAt + closeAfter));
    EXPECT_FALSE(network.showing());
    EXPECT_TRUE(take().empty()) << "hidden comes at the next pump";
    pumpAt(shownAt + closeAfter);
    EXPECT_EQ(take(), (Calls{"interstitial hidden inter"}));
    EXPECT_FALSE(network.close(now)) << "nothing is up any more";
}

TEST_F(AdNetworkTest, ARewardedVideoPaysItsRewardAtItsEndAndIsHiddenWhenClosed) {
    start();
    loadedRewarded("rv");
    take();
    const double shownAt = now;
    network.showRewardedAd("rv", now);
    pumpAt(shownAt);
    EXPECT_EQ(take(), (Calls{"rewarded displayed rv"}));
    const double length = network.behaviour().rewardedSeconds;
    // With a length of 5.0 seconds, 1.5 seconds in leaves 3.5. The time goes in as an argument, so
    // the countdown can be read between pumps.
    EXPECT_DOUBLE_EQ(network.showing()->secondsLeft(shownAt + 1.5, network.behaviour()), length - 1.5);
    pumpAt(shownAt + length - 0.01);
    EXPECT_TRUE(take().empty());
    // The flag changes together with the payment: still false 0.01 seconds before the end, true
    // after the pump at the end.
    EXPECT_FALSE(network.showing()->rewarded);
    pumpAt(shownAt + length);
    EXPECT_EQ(take(), (Calls{"rewarded reward rv coins 1"}));
    EXPECT_TRUE(network.showing()->rewarded);
    EXPECT_EQ(network.showing()->secondsLeft(now, network.behaviour()), 0.0);
    // Runs far past the end to show that later pumps neither pay again nor take the video down.
    pumpAfter(30.0);
    EXPECT_TRUE(take().empty()) << "the reward comes once, and the video waits for its close";
    EXPECT_TRUE(network.close(now));
    pumpAfter(0.0);
    EXPECT_EQ(take(), (Calls{"rewarded hidden rv"}));
}

TEST_F(AdNetworkTest, ARewardedVideoClosedEarlyPaysNothing) {
    start();
    loadedRewarded("rv");
    network.showRewardedAd("rv", now);
    pumpAfter(0.0);
    // Drops the loaded and displayed lines, so that only what the close causes is compared.
    take();
    EXPECT_TRUE(network.state(now)["showing"]["canClose"]) << "its close button is there from the start";
    EXPECT_TRUE(network.close(now + 1.0));
    // Pumps well beyond the video's full length, so a reward still waiting from the show would
    // turn up here.
    pumpAfter(30.0);
    EXPECT_EQ(take(), (Calls{"rewarded hidden rv"}));
}

TEST_F(AdNetworkTest, ARewardedVideoClosedAfterItsEndPaysEvenBeforeAPumpSawTheEnd) {
    start();
    loadedRewarded("rv");
    network.showRewardedAd("rv", now);
    pumpAfter(0.0);
    take();
    // No pump has run since the video ended, so the close has to settle the reward itself. It goes
    // by the time it is given, 1.0 second past the end, and puts the reward ahead of hidden.
    EXPECT_TRUE(network.close(now + network.behaviour().rewardedSeconds + 1.0));
    pumpAfter(network.behaviour().rewardedSeconds + 1.0);
    EXPECT_EQ(take(), (Calls{"rewarded reward rv coins 1", "rewarded hidden rv"}));
}

TEST_F(AdNetworkTest, AClickOnARewardedVideoIsReportedAtTheNextPump) {
    start();
    loadedRewarded("rv");
    network.showRewardedAd("rv", now);
    pumpAfter(0.0);
    take();
    // A click takes no time of its own and leaves the ad up; its callback waits for the next pump
    // like the others.
    network.click();
    EXPECT_TRUE(take().empty());
    pumpAfter(0.1);
    EXPECT_EQ(take(), (Calls{"rewarded clicked rv"}));
}

TEST(AdNetworkFinish, TheNetworkEndsShownAdsAsTheBehaviourSays) {
    struct Case {
        const char* what;
        const char* finish;
        Format format;
        double endsAfter;  // seconds after the show
        Calls expected;
    };
    // The rows set only "finish", so 2.0 and 5.0 are the default closeAfterSeconds and
    // rewardedSeconds. Change a default and these numbers must change with it.
    const Case cases[] = {
        {"watch: an interstitial runs until its close button", "watch", Format::Interstitial, 2.0,
         {"interstitial hidden ad"}},
        {"watch: a rewarded video runs to its end", "watch", Format::Rewarded, 5.0,
         {"rewarded displayed ad", "rewarded reward ad coins 1", "rewarded hidden ad"}},
        {"close: an interstitial at once", "close", Format::Interstitial, 0.0, {"interstitial hidden ad"}},
        {"close: a rewarded video at once, unpaid", "close", Format::Rewarded, 0.0,
         {"rewarded displayed ad", "rewarded hidden ad"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockedNetwork n;
        n.network.behaviour() = behaviourFromJson({{"finish", c.finish}});
        n.start();
        if (c.format == Format::Interstitial) {
            n.loadedInterstitial("ad");
            n.take();
            n.network.showInterstitial("ad", n.now);
        } else {
            n.loadedRewarded("ad");
            n.take();
            n.network.showRewardedAd("ad", n.now);
        }
        const double shownAt = n.now;
        // An ad that ends at once has no moment before its end to look at. For the others the ad
        // is checked 0.01 seconds early, such as 1.99 for 2.0, and has to be still up.
        if (c.endsAfter > 0.0) {
            n.pumpAt(shownAt + c.endsAfter - 0.01);
            EXPECT_TRUE(n.network.showing());
        }
        n.pumpAt(shownAt + c.endsAfter);
        EXPECT_FALSE(n.network.showing());
        // Pumps again at the same time before the calls are read, so that a callback set off by
        // the pump that ended the ad has been delivered too.
        n.pumpAfter(0.0);
        EXPECT_EQ(n.take(), c.expected);
    }
}

// --- the order of callbacks -------------------------------------------------------------------------

TEST_F(AdNetworkTest, CallbacksComeInTheOrderTheyFellDueWhateverOrderTheyWereSetOffIn) {
    start();
    network.behaviour().loadSeconds = 1.0;
    // Due 1.0 second from now. The delay is fixed when the load is asked for, so the shorter
    // setting on the next line does not bring this one forward.
    network.loadRewardedAd("late", now);
    network.behaviour().loadSeconds = 0.5;
    network.loadRewardedAd("early", now);
    network.loadInterstitial("alsoEarly", now);
    // By now all three are overdue and come in one pump: the two due at 0.5 in the order they were
    // asked for, then the one due at 1.0.
    pumpAfter(2.0);
    EXPECT_EQ(take(), (Calls{"rewarded loaded early", "interstitial loaded alsoEarly", "rewarded loaded late"}));
}

TEST_F(AdNetworkTest, WhatACallbackSetsOffComesAtALaterPump) {
    start();
    // An adapter's way: a hidden ad is replaced by a new load, a failed load retried at once.
    network.behaviour().loadSeconds = 0.0;
    network.setInterstitialCallbacks(InterstitialCallbacks{
        [this](const std::string& id) { calls.push_back("loaded " + id); },
        [this](const std::string& id, const ErrorInfo&) {
            calls.push_back("loadFailed " + id);
            // With loadSeconds at 0.0 this retry is due at once. If a pump also delivered what its
            // callbacks add, a load that kept failing would hold it in a loop without end.
            network.loadInterstitial(id, now);
        },
        [this](const std::string& id, const ErrorInfo&) { calls.push_back("displayFailed " + id); },
        [this](const std::string& id) {
            calls.push_back("hidden " + id);
            network.loadInterstitial(id, now);
            // Comes straight after the load, whose outcome still waits for a pump, so nothing is
            // ready and the show fails. Its failure is queued behind the load's success.
            network.showInterstitial(id, now);
        }});
    network.behaviour().failNextLoads = 1;
    network.loadInterstitial("inter", now);
    pumpAfter(0.0);
    EXPECT_EQ(take(), (Calls{"loadFailed inter"})) << "the retry, due now, waits for the next pump";
    pumpAfter(0.0);
    EXPECT_EQ(take(), (Calls{"loaded inter"}));
    network.showInterstitial("inter", now);
    // Closes at a time ahead of the test's clock, which the next pump catches up with. An
    // interstitial closed at `now` would be refused, as its close button is not there yet.
    ASSERT_TRUE(network.close(now + 2.0));
    pumpAfter(2.0);
    EXPECT_EQ(take(), (Calls{"hidden inter"}));
    pumpAfter(0.0);
    EXPECT_EQ(take(), (Calls{"loaded inter", "displayFailed inter"}))
        << "the show inside hidden found the new load not yet done; both fell due then, in order";
}

TEST_F(AdNetworkTest, ACallbackThatClosesTheAdGetsItsHiddenAtTheNextPump) {
    start();
    loadedRewarded("rv");
    take();
    // The five empty callbacks are loaded, loadFailed, displayFailed, displayed and clicked. The
    // show below makes displayed fall due, so the network has to pass over an empty one without
    // calling it.
    network.setRewardedCallbacks(RewardedCallbacks{
        {}, {}, {}, {}, {},
        [this](const std::string& id) { calls.push_back("hidden " + id); },
        [this](const std::string& id, const Reward&) {
            calls.push_back("reward " + id);
            network.close(now);
        }});
    network.showRewardedAd("rv", now);
    // One pump reaches the end of the video and pays the reward, whose callback closes the ad. The
    // ad is gone as soon as that pump returns, but its hidden line waits for the next.
    pumpAfter(network.behaviour().rewardedSeconds);
    EXPECT_EQ(take(), (Calls{"reward rv"}));
    EXPECT_FALSE(network.showing());
    pumpAfter(0.0);
    EXPECT_EQ(take(), (Calls{"hidden rv"}));
}

// --- settings -------------------------------------------------------------------------------------

TEST(AdNetworkBehaviour, ReadsTheSettingsGivenOverItsBase) {
    Behaviour base;
    base.loadSeconds = 3.0;
    base.fillRewarded = false;
    // Settings named in the JSON replace those of the base, and the rest are kept: loadSeconds
    // stays 3.0 while rewardedSeconds becomes 0.5.
    const Behaviour read = behaviourFromJson(
        {{"fillBanner", false}, {"finish", "watch"}, {"failNextDisplays", 2}, {"rewardedSeconds", 0.5}}, base);
    EXPECT_FALSE(read.fillBanner);
    EXPECT_FALSE(read.fillRewarded) << "kept from the base";
    EXPECT_TRUE(read.fillInterstitial);
    EXPECT_EQ(read.finish, Behaviour::Finish::Watch);
    EXPECT_EQ(read.failNextDisplays, 2);
    EXPECT_EQ(read.loadSeconds, 3.0);
    EXPECT_EQ(read.rewardedSeconds, 0.5);
    EXPECT_EQ(behaviourFromJson(toJson(read)).finish, Behaviour::Finish::Watch) << "toJson reads back";
    // Compares the whole JSON after a round trip, so a setting that toJson writes and the reader
    // drops or changes fails here if its value is not the default.
    EXPECT_EQ(toJson(behaviourFromJson(toJson(read))), toJson(read));
    // Without a base the reading starts from the defaults. "fill" turns off the four formats, and
    // the banner's own key turns that one on again.
    const Behaviour all = behaviourFromJson({{"fill", false}, {"fillBanner", true}});
    EXPECT_TRUE(all.fillBanner) << "a format's own fill is read after \"fill\"";
    EXPECT_FALSE(all.fillMediumBanner);
    EXPECT_FALSE(all.fillInterstitial);
    EXPECT_FALSE(all.fillRewarded);
}

TEST(AdNetworkBehaviour, ABadSettingIsAnErrorNamingItsKey) {
    struct Case {
        json settings;
        const char* message;  // the error's beginning
    };
    // Values are not converted: 1 is no boolean and "1" is no number of seconds. Numbers are
    // bounded at both ends, so a count of 2000000 and a delay of 4000 are refused like the
    // negative ones. An unknown key is an error too, which catches misspellings such as "fil".
    const Case cases[] = {
        {json::array(), "expected an object"},
        {{{"fil", true}}, "fil: unknown setting"},
        {{{"fill", 1}}, "fill: expected true or false"},
        {{{"fillRewarded", "yes"}}, "fillRewarded: expected true or false"},
        {{{"failNextLoads", -1}}, "failNextLoads: expected a whole number"},
        {{{"failNextLoads", 1.5}}, "failNextLoads: expected a whole number"},
        {{{"failNextDisplays", 2000000}}, "failNextDisplays: expected a whole number"},
        {{{"finish", "later"}}, "finish: expected \"person\", \"watch\" or \"close\""},
        {{{"finish", 1}}, "finish: expected"},
        {{{"startSeconds", -0.5}}, "startSeconds: expected seconds"},
        {{{"loadSeconds", "1"}}, "loadSeconds: expected seconds"},
        {{{"closeAfterSeconds", 4000}}, "closeAfterSeconds: expected seconds"},
        {{{"rewardedSeconds", nullptr}}, "rewardedSeconds: expected seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.dump());
        try {
            (void)behaviourFromJson(c.settings);
            // Without this a setting wrongly accepted would leave the try block quietly and the
            // row would pass.
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            // rfind with position 0 can match only at the very start, so this tests the beginning
            // of the message and leaves the rest of its wording free.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
