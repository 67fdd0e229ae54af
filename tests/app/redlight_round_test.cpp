// One full red-light round end to end through `--control`, played by the test as a careful
// player would: the start button, running only under the green lamp, the victory popup's claim,
// and on into the next game's start screen with the round's results saved.
#include "tests/support/game_run.h"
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
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - tap to start"}})["ok"], true);

    const auto lit = [&](const char* lamp) {
        return ask(p, {{"cmd", "ui"}, {"name", lamp}})["color"][0].get<double>() > 0.5;
    };
    const auto shown = [&](const char* name) {
        return ask(p, {{"cmd", "ui"}, {"name", name}})["shown"].get<bool>();
    };
    const json screen = ask(p, {{"cmd", "screen"}});
    const int x = screen["width"].get<int>() / 2, y = screen["height"].get<int>() / 2;
    bool holding = false;
    // At most two minutes of game time, a tenth of a second at a time.
    for (int i = 0; i < 1200 && !shown("UIPopup - Victory") && !shown("UIPopup - Defeat"); ++i) {
        const bool go = lit("Green Light") && !lit("Yellow Light") && !lit("Red Light");
        if (go != holding) {
            ask(p, {{"cmd", "pointer"}, {"action", go ? "down" : "up"}, {"x", x}, {"y", y}});
            holding = go;
        }
        ask(p, {{"cmd", "advance"}, {"seconds", 0.1}});
    }
    if (holding) ask(p, {{"cmd", "pointer"}, {"action", "up"}, {"x", x}, {"y", y}});
    ASSERT_TRUE(shown("UIPopup - Victory")) << "a runner that moves only on green reaches the line";
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}})["value"], "BuckleSugar");
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerWins"}})["value"], 1);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "CurrentLevelNumber"}})["value"], 2);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "TotalNumberOfPlaygrounds"}})["value"], 1);
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Normal Claim +MONEY"}})["text"], "+100");

    ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});  // the popup's show animation
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - Normal Claim"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_EQ(ask(p, {{"cmd", "scene"}})["name"], "BuckleSugar");
    EXPECT_TRUE(shown("View - Main Menu"));
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerMoney"}})["value"], 100);
    // The round's events, in the order the game sent them (each to both SDKs); the last is the
    // candy game's own, sent as its scene starts, before its start button.
    EXPECT_EQ(fftest::analyticsEvents(p), (std::vector<std::string>{"Level Start", "Level_Achieved_0", "Level Win",
                                               "Show Ad Int", "Level Start"}));
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
