// End to end: the ad network's "ads" command in a running `fivefold --headless --control`.
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using fftest::ask;
using nlohmann::json;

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

    const json unfilled = ask(p, {{"cmd", "ads"}, {"set", {{"fill", false}}}});
    ASSERT_EQ(unfilled["ok"], true) << unfilled.dump();
    for (const char* fill : {"fillBanner", "fillMediumBanner", "fillInterstitial", "fillRewarded"})
        EXPECT_EQ(unfilled["behaviour"][fill], false) << fill;

    const json bad = ask(p, {{"cmd", "ads"}, {"set", {{"fillRewarded", true}, {"rewardedSeconds", "five"}}}});
    EXPECT_EQ(bad["ok"], false);
    EXPECT_NE(bad.value("error", "").find("rewardedSeconds"), std::string::npos) << bad.dump();
    EXPECT_EQ(ask(p, {{"cmd", "ads"}})["behaviour"]["fillRewarded"], false) << "a refused set changes nothing";

    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
