// One full glass bridge end to end through `--control`, played by the test as a player who has
// seen the hint: the start button, a press on the safe side of each row (read from the tag the
// breaking panes carry), the win point, the victory popup's claim, and on into the card game's
// start screen. And a lost round: a press on a breaking pane, the fall and the defeat popup.
#include "tests/app/round_play.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using fftest::ask;
using nlohmann::json;

namespace {

class BridgeRound : public ::testing::Test {
protected:
    void SetUp() override {
        fftest::saveRoundAt(p, "GlassBridge");
        ask(p, {{"cmd", "advance"}, {"seconds", 6.0}});
        ASSERT_EQ(ask(p, {{"cmd", "scene"}})["name"], "GlassBridge");
        const json screen = ask(p, {{"cmd", "screen"}});
        width = screen["width"].get<double>();
        height = screen["height"].get<double>();
    }

    // The breaking pane of each row, front to back: the map makes the rows in order and tags
    // one pane of each.
    std::vector<std::string> breakingPanes() {
        return ask(p, {{"cmd", "find"}, {"tag", "DeadBoli"}})["objects"].get<std::vector<std::string>>();
    }
    // A press on one half of the screen, then time to land.
    void jump(bool left) {
        fftest::tapAt(p, left ? width * 0.25 : width * 0.75, height * 0.5);
        ask(p, {{"cmd", "advance"}, {"seconds", 1.5}});
    }
    json player() { return ask(p, {{"cmd", "object"}, {"name", "Player"}}); }
    bool shown(const char* name) { return fftest::shown(p, name); }
    json saved(const char* key) { return fftest::saved(p, key); }

    fftest::TempDir dir;
    fftest::Process p{fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"})};
    double width = 0;
    double height = 0;
};

TEST_F(BridgeRound, AFullRoundFromTheStartButtonToTheNextGame) {
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Start title"}})["text"], "Glass Bridge");
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["timeScale"], 0.0) << "frozen until the start";
    fftest::pressStart(p);
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["timeScale"], 1.0);
    EXPECT_EQ(breakingPanes().size(), 5u) << "round 1's rows";
    fftest::crossBridge(p);
    ASSERT_TRUE(shown("UIPopup - Victory"));
    EXPECT_EQ(saved("PlayingSceneName"), "SmashFangBao");
    EXPECT_EQ(saved("PlayerWins"), 1);
    EXPECT_EQ(saved("CurrentLevelNumber"), 1);
    EXPECT_EQ(saved("TotalNumberOfPlaygrounds"), 1);

    fftest::claimVictory(p);
    EXPECT_EQ(ask(p, {{"cmd", "scene"}})["name"], "SmashFangBao");
    EXPECT_TRUE(shown("View - Main Menu"));
    EXPECT_EQ(saved("PlayerMoney"), 100);
    // The bridge's events in order; any later ones are the card game's own.
    std::vector<std::string> events = fftest::analyticsEvents(p);
    events.resize(std::min<std::size_t>(events.size(), 4));
    EXPECT_EQ(events, (std::vector<std::string>{"Level Start", "Level_Achieved_0", "Level Win", "Show Ad Int"}));
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

TEST_F(BridgeRound, ABreakingPaneDropsThePlayerAndTheDefeatPopupFollows) {
    fftest::pressStart(p);
    const std::vector<std::string> breaking = breakingPanes();
    ASSERT_FALSE(breaking.empty());
    jump(breaking.front() == "GlassPaneLeft");
    EXPECT_FALSE(player()["animation"]["enabled"].get<bool>()) << "a rag-doll now";
    ask(p, {{"cmd", "advance"}, {"seconds", 3.0}});
    EXPECT_FALSE(ask(p, {{"cmd", "object"}, {"name", "CM vcam1"}})["active"].get<bool>()) << "the fall camera's view";
    EXPECT_FALSE(shown("UIPopup - Defeat"));
    ask(p, {{"cmd", "advance"}, {"seconds", 2.0}});  // 0.5 s, then the lose time and 3 s more
    ASSERT_TRUE(shown("UIPopup - Defeat"));
    EXPECT_EQ(saved("PlayingSceneName"), "GlassBridge") << "a defeat saves no next scene";
    EXPECT_EQ(saved("TotalNumberOfPlaygrounds"), 1);
    EXPECT_EQ(fftest::analyticsEvents(p), (std::vector<std::string>{"Level Start", "Level Lose", "Show Ad Int"}));
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
