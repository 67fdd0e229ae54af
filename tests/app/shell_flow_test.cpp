// End to end through `--control` on the game's own data: the boot into the first game's start
// screen on an empty save, resuming a saved round, and the start screen's widgets.
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

using fftest::ask;
using nlohmann::json;

namespace {

class ShellFlow : public ::testing::Test {
protected:
    fftest::Process start() {
        return fftest::Process(
            fftest::gameArgs(dir / "save.db", {"--control", "--seed", "3"}));
    }
    static json saved(fftest::Process& p, const std::string& key) {
        return ask(p, {{"cmd", "save"}, {"key", key}})["value"];
    }
    fftest::TempDir dir;
};

// What only the real executable shows (the boot's order, starting state and labels belong to the
// boot's own tests, the shipped screens to the shipped-data tests): the save file gets the
// starting round, the run's clock brings the first game within the loading view's 4.4 s, and
// the automation interface sees it held still behind its start screen.
TEST_F(ShellFlow, AnEmptySaveBootsThroughTheLoadingViewIntoTheFirstGame) {
    fftest::Process p = start();
    ask(p, {{"cmd", "step"}, {"frames", 3}});
    EXPECT_EQ(saved(p, "PlayingLevel"), 1);
    EXPECT_EQ(saved(p, "PlayingSceneName"), "WoodenMan");

    ask(p, {{"cmd", "advance"}, {"seconds", 5.0}});
    EXPECT_EQ(ask(p, {{"cmd", "scene"}})["name"], "WoodenMan");
    // The first game's controller writes its start text from round 1's table.
    const json round1 = json::parse(std::ifstream(std::string(FIVEFOLD_DATA_DIR) + "/config/round1.json"));
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Start title"}})["text"],
              round1.value("woodenManStartGameTextValue", "Tap To Start"));
    // The game's own countdown holds the scene still until the start tap.
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["timeScale"], 0.0);
    EXPECT_EQ(ask(p, {{"cmd", "find"}, {"component", "TimeManager"}})["objects"].size(), 1u);
    // The store button opens the store over the start screen, one tile per shipped hat.
    ask(p, {{"cmd", "click"}, {"name", "UIButton - Store_1"}});
    EXPECT_TRUE(ask(p, {{"cmd", "ui"}, {"name", "View - Store"}})["active"].get<bool>());
    const json hats = json::parse(std::ifstream(std::string(FIVEFOLD_DATA_DIR) + "/store/hats.json"));
    EXPECT_EQ(ask(p, {{"cmd", "find"}, {"component", "SkinRectangle"}})["objects"].size(),
              hats["storeItemHome"][0]["storeItemList"].size());
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

TEST_F(ShellFlow, ARestartResumesTheSavedSceneAndRoundWithNothingReset) {
    {
        fftest::Process p = start();
        ask(p, {{"cmd", "step"}, {"frames", 1}});
        ask(p, {{"cmd", "save"}, {"key", "PlayingLevel"}, {"set", 3}});
        ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}, {"set", "TugOfWar"}});
        ask(p, {{"cmd", "save"}, {"key", "PlayerWins"}, {"set", 4}});
        ask(p, {{"cmd", "save"}, {"key", "PlayerMoney"}, {"set", 850}});
        ask(p, {{"cmd", "quit"}});
        ASSERT_EQ(p.wait(), 0);
    }
    fftest::Process p = start();
    ask(p, {{"cmd", "advance"}, {"seconds", 5.0}});
    EXPECT_EQ(ask(p, {{"cmd", "scene"}})["name"], "TugOfWar");
    EXPECT_EQ(saved(p, "PlayingLevel"), 3);
    EXPECT_EQ(saved(p, "PlayerWins"), 4);
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Victory money"}})["text"], "850");
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "RV CLAIM +MONEY"}})["text"], "+2000");
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
