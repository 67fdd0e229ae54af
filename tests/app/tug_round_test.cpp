// One full tug of war end to end through `--control`, played by the test as a player would:
// the start button, six taps a second until the bar is full, the enemy team thrown off its
// platform, the victory popup's claim, and on into the glass bridge's start screen.
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using fftest::ask;
using nlohmann::json;

namespace {

TEST(TugRound, AFullRoundFromTheStartButtonToTheNextGame) {
    fftest::TempDir dir;
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"}));
    fftest::saveRoundAt(p, "TugOfWar");
    ask(p, {{"cmd", "advance"}, {"seconds", 6.0}});
    ASSERT_EQ(ask(p, {{"cmd", "scene"}})["name"], "TugOfWar");
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Start title"}})["text"], "Tug of War");
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - tap to start"}})["ok"], true);

    const auto shown = [&](const char* name) {
        return ask(p, {{"cmd", "ui"}, {"name", name}})["shown"].get<bool>();
    };
    const auto fill = [&] { return ask(p, {{"cmd", "ui"}, {"name", "progress target image"}})["fill"].get<double>(); };
    const double start = fill();
    const json enemy = ask(p, {{"cmd", "find"}, {"tag", "EnemyTeam"}});
    ASSERT_EQ(enemy["objects"].size(), 1u);
    // Six taps a second for at most 30 s of play.
    for (int i = 0; i < 180 && fill() < 1.0; ++i) {
        ask(p, {{"cmd", "pointer"}, {"action", "down"}, {"x", 270}, {"y", 400}});
        ask(p, {{"cmd", "step"}, {"frames", 1}});
        ask(p, {{"cmd", "pointer"}, {"action", "up"}, {"x", 270}, {"y", 400}});
        ask(p, {{"cmd", "step"}, {"frames", 9}});
        if (i == 30) {
            EXPECT_GT(fill(), start) << "the taps pull the bar up";
        }
    }
    ask(p, {{"cmd", "advance"}, {"seconds", 3.5}});
    ASSERT_TRUE(shown("UIPopup - Victory"));
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}})["value"], "GlassBridge");
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerWins"}})["value"], 1);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "TotalNumberOfPlaygrounds"}})["value"], 1);

    ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - Normal Claim"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_EQ(ask(p, {{"cmd", "scene"}})["name"], "GlassBridge");
    EXPECT_TRUE(shown("View - Main Menu"));
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerMoney"}})["value"], 100);
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

TEST(TugRound, WithoutTapsTheTeamIsDraggedOffAndLoses) {
    fftest::TempDir dir;
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"}));
    fftest::saveRoundAt(p, "TugOfWar");
    ask(p, {{"cmd", "advance"}, {"seconds", 6.0}});
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - tap to start"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 20.0}});  // 0.5 / (0.1 x 0.33) = 15.2 s, then 1.5 s
    EXPECT_TRUE(ask(p, {{"cmd", "ui"}, {"name", "UIPopup - Defeat"}})["shown"].get<bool>());
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}})["value"], "TugOfWar");
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
