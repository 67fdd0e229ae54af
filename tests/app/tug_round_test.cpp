// One full tug of war end to end through `--control`, played by the test as a player would:
// the start button, six taps a second until the bar is full, the enemy team thrown off its
// platform, the victory popup's claim, and on into the glass bridge's start screen.
#include "tests/app/round_play.h"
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
    EXPECT_EQ(ask(p, {{"cmd", "find"}, {"tag", "EnemyTeam"}})["objects"].size(), 1u);
    fftest::pressStart(p);
    fftest::pullTug(p);
    ASSERT_TRUE(fftest::shown(p, "UIPopup - Victory"));
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}})["value"], "GlassBridge");
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerWins"}})["value"], 1);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "TotalNumberOfPlaygrounds"}})["value"], 1);

    fftest::claimVictory(p);
    EXPECT_EQ(ask(p, {{"cmd", "scene"}})["name"], "GlassBridge");
    EXPECT_TRUE(fftest::shown(p, "View - Main Menu"));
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
