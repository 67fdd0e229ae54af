// One full candy round end to end through `--control`, played by the test as a careful player
// would: the start button once the camera has settled, a finger held over each ring piece until
// it breaks off, the victory popup's claim, and on into the tug of war's start screen.
#include "tests/app/round_play.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using fftest::ask;
using nlohmann::json;

namespace {

TEST(CandyRound, AFullRoundFromTheStartButtonToTheNextGame) {
    fftest::TempDir dir;
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"}));
    fftest::saveRoundAt(p, "BuckleSugar");
    ask(p, {{"cmd", "advance"}, {"seconds", 8.0}});  // boot, then the camera settles on the candy
    ASSERT_EQ(ask(p, {{"cmd", "scene"}})["name"], "BuckleSugar");
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Start title"}})["text"], "Candy Carving");
    fftest::pressStart(p);
    fftest::carveCandy(p);
    ASSERT_TRUE(fftest::shown(p, "UIPopup - Victory"));
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}})["value"], "TugOfWar");
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerWins"}})["value"], 1);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "CurrentLevelNumber"}})["value"], 1);
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "TotalNumberOfPlaygrounds"}})["value"], 1);

    fftest::claimVictory(p);
    EXPECT_EQ(ask(p, {{"cmd", "scene"}})["name"], "TugOfWar");
    EXPECT_TRUE(fftest::shown(p, "View - Main Menu"));
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayerMoney"}})["value"], 100);
    // The round's events in order; the last is the tug of war's own, sent as its scene starts.
    EXPECT_EQ(fftest::analyticsEvents(p), (std::vector<std::string>{"Level Start", "Level_Achieved_0", "Level Win",
                                               "Show Ad Int", "Level Start"}));
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

TEST(CandyRound, TouchingTheShapeLosesAndTheDefeatPopupLeadsOnToo) {
    fftest::TempDir dir;
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"}));
    fftest::saveRoundAt(p, "BuckleSugar");
    ask(p, {{"cmd", "advance"}, {"seconds", 8.0}});
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - tap to start"}})["ok"], true);
    const std::vector<std::string> shape = ask(p, {{"cmd", "find"}, {"tag", "NegativeTarget"}})["objects"];
    ASSERT_FALSE(shape.empty());
    const json at = ask(p, {{"cmd", "object"}, {"name", shape.front()}})["screen"];
    ask(p, {{"cmd", "pointer"}, {"action", "down"}, {"x", at["x"]}, {"y", at["y"]}});
    ask(p, {{"cmd", "advance"}, {"seconds", 0.15}});
    ask(p, {{"cmd", "pointer"}, {"action", "up"}, {"x", at["x"]}, {"y", at["y"]}});
    EXPECT_TRUE(ask(p, {{"cmd", "find"}, {"component", "BuckleSugarPlayer"}})["objects"].empty())
        << "the carving stops at once";
    ask(p, {{"cmd", "advance"}, {"seconds", 4.0}});
    ASSERT_TRUE(ask(p, {{"cmd", "ui"}, {"name", "UIPopup - Defeat"}})["shown"].get<bool>());
    EXPECT_EQ(ask(p, {{"cmd", "save"}, {"key", "PlayingSceneName"}})["value"], "BuckleSugar");
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
