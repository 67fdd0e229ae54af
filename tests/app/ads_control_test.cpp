// End to end: the ad network's "ads" command in a running `fivefold --headless --control`.
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using fftest::ask;
using nlohmann::json;

// Plays the game in a child process and talks to it with JSON commands, each answered before the
// next is sent, so the checks see the state the previous command left behind. One test runs
// without a network key and only reads and sets the network's behaviour; the other passes a key
// through the environment, which starts the network, and clicks its way from the store to the test
// video. Game time moves only with "step" and "advance", so the countdown can be checked to the
// second.
TEST(AdsControl, AnswersTheNetworksStateAndSetsItsBehaviour) {
    fftest::TempDir dir;
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "1"}));
    ask(p, {{"cmd", "step"}, {"frames", 5}});

    const json state = ask(p, {{"cmd", "ads"}});
    ASSERT_EQ(state["ok"], true) << state.dump();
    EXPECT_EQ(state["started"], false) << "a default run gives the network no key";
    EXPECT_EQ(state["keySet"], false);
    EXPECT_EQ(state["showing"], nullptr);
    EXPECT_EQ(state["behaviour"]["fillInterstitial"], true) << "the shipped settings fill every format";
    EXPECT_EQ(state["behaviour"]["finish"], "person");

    // The single "fill" field stands for all four formats, so the loop below expects each of the
    // four separate switches to be off.
    const json unfilled = ask(p, {{"cmd", "ads"}, {"set", {{"fill", false}}}});
    ASSERT_EQ(unfilled["ok"], true) << unfilled.dump();
    for (const char* fill : {"fillBanner", "fillMediumBanner", "fillInterstitial", "fillRewarded"})
        EXPECT_EQ(unfilled["behaviour"][fill], false) << fill;

    // The good field comes along with the bad one on purpose. The set above left fillRewarded
    // false, so a partly applied command would show up as true in the next query.
    const json bad = ask(p, {{"cmd", "ads"}, {"set", {{"fillRewarded", true}, {"rewardedSeconds", "five"}}}});
    EXPECT_EQ(bad["ok"], false);
    EXPECT_NE(bad.value("error", "").find("rewardedSeconds"), std::string::npos) << bad.dump();
    EXPECT_EQ(ask(p, {{"cmd", "ads"}})["behaviour"]["fillRewarded"], false) << "a refused set changes nothing";

    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

// The store's free hat through the test ads as a person gets it: the video closed early pays
// nothing, the one watched to its end pays the hat once it is closed.
TEST(AdsControl, TheStoresRewardedVideoIsClosedByNameAndPaysOnlyWhenWatched) {
    fftest::TempDir dir;
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "1"}),
                      {"FIVEFOLD_AD_SDK_KEY=" + std::string(86, 'A')});
    ask(p, {{"cmd", "advance"}, {"seconds", 7.0}});
    ASSERT_EQ(ask(p, {{"cmd", "ads"}})["started"], true);
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - Store_1"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "hat_party"}})["ok"], true);
    // Both helpers ask the game anew at each call, so they give the state at that moment. Owning
    // the hat means that its key exists in the save, whatever its value.
    const auto hatOwned = [&] { return ask(p, {{"cmd", "save"}, {"key", "hat_party"}})["exists"].get<bool>(); };
    const auto status = [&] { return ask(p, {{"cmd", "ui"}, {"name", "Ad - Status Text"}}).value("text", ""); };

    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - RV FREE"}})["ok"], true);
    // A single frame brings the video up while its countdown still reads the full 5 seconds.
    ask(p, {{"cmd", "step"}, {"frames", 1}});
    EXPECT_EQ(ask(p, {{"cmd", "ads"}})["showing"]["format"], "rewarded");
    EXPECT_EQ(status(), "Reward in 5");
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "Ad - Close"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_EQ(ask(p, {{"cmd", "ads"}})["showing"], nullptr);
    EXPECT_FALSE(hatOwned()) << "closed early: no reward";

    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - RV FREE"}})["ok"], true);
    // The countdown starts again from 5 for the second video; 5.2 seconds leave a small margin
    // past its end.
    ask(p, {{"cmd", "advance"}, {"seconds", 5.2}});
    EXPECT_EQ(status(), "Reward earned");
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "Ad - Close"}})["ok"], true);
    ask(p, {{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(ask(p, {{"cmd", "ads"}})["showing"], nullptr);
    EXPECT_TRUE(hatOwned());

    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
