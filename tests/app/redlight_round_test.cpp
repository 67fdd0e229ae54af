// One full red-light round end to end through `--control`, played by the test as a careful
// player would (running only under the green lamp), the victory popup's claim,
// and on into the next game's start screen with the round's results saved.
#include "tests/app/round_play.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using fftest::ask;
using nlohmann::json;

namespace {

TEST(RedLightRound, AFullRoundFromTheStartButtonToTheNextGame) {
    fftest::TempDir dir;
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"}));
    ask(p, {{"cmd", "advance"}, {"seconds", 5.0}});
    ASSERT_EQ(ask(p, {{"cmd", "scene"}})["name"], "WoodenMan");
    fftest::pressStart(p);
    fftest::playRedLight(p);
    ASSERT_TRUE(fftest::shown(p, "UIPopup - Victory")) << "a runner that moves only on green reaches the line";
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}})["value"], "BuckleSugar");
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerWins"}})["value"], 1);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "CurrentLevelNumber"}})["value"], 2);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "TotalNumberOfPlaygrounds"}})["value"], 1);
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Normal Claim +MONEY"}})["text"], "+100");

    fftest::claimVictory(p);
    EXPECT_EQ(ask(p, {{"cmd", "scene"}})["name"], "BuckleSugar");
    EXPECT_TRUE(fftest::shown(p, "View - Main Menu"));
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerMoney"}})["value"], 100);
    // The round's events, in the order the game sent them (each to both SDKs); the last is the
    // candy game's own, sent as its scene starts, before its start button.
    EXPECT_EQ(fftest::analyticsEvents(p), (std::vector<std::string>{"Level Start", "Level_Achieved_0", "Level Win",
                                               "Show Ad Int", "Level Start"}));
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
