// The card-flip duel end to end through `--control`, its two taps timed by the test from what
// the interface shows (the icon's colour and place, the pointer's turn): a won duel whose claim
// runs the level loop into the next round's red light, or keeps the last round at the last
// round; and a lost one, whose defeat popup's retry plays the duel again while its skip, with
// no rewarded video in the shipped game, goes nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/round_play.h"
#include "tests/support/temp_dir.h"

using fftest::ask;
using fftest::saved;
using fftest::shown;
using nlohmann::json;

namespace {

class CardFlipRound : public ::testing::Test {
protected:
    void bootAtRound(int round) {
        fftest::saveRoundAt(p, "SmashFangBao", round);
        ask(p, {{"cmd", "advance"}, {"seconds", 6.0}});
        ASSERT_EQ(fftest::sceneName(p), "SmashFangBao");
    }
    // The prisoners the red light's table asks for: 10, 14 and 19 in rounds 1 to 3.
    std::size_t prisoners() {
        return ask(p, {{"cmd", "find"}, {"component", "KlutzPrisonerAI"}})["objects"].size();
    }

    fftest::TempDir dir;
    fftest::Process p{fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"})};
};

TEST_F(CardFlipRound, AWonDuelsClaimRunsTheLevelLoopIntoRoundTwo) {
    bootAtRound(1);
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Start title"}})["text"], "Card Flip Duel");
    EXPECT_EQ(ask(p, {{"cmd", "time"}})["timeScale"], 0.0) << "frozen until the start";
    fftest::pressStart(p);
    fftest::flipCards(p);
    ASSERT_TRUE(shown(p, "UIPopup - Victory"));
    EXPECT_EQ(saved(p, "PlayingSceneName"), "WoodenMan");
    EXPECT_EQ(saved(p, "PlayingLevel"), 1) << "the round moves on only with the claim";
    EXPECT_EQ(saved(p, "PlayerWins"), 1);
    EXPECT_EQ(ask(p, {{"cmd", "object"}, {"name", "Player"}})["animation"]["state"], "Victory");

    fftest::claimVictory(p);
    ask(p, {{"cmd", "advance"}, {"seconds", 3.0}});  // the red light's crowd comes out
    EXPECT_EQ(fftest::sceneName(p), "WoodenMan");
    EXPECT_EQ(saved(p, "PlayingLevel"), 2);
    EXPECT_EQ(saved(p, "PlayerMoney"), 100);
    EXPECT_EQ(prisoners(), 14u) << "round 2's table";
    // The duel's events in order; any later ones are the red light's own.
    std::vector<std::string> events = fftest::analyticsEvents(p);
    events.resize(std::min<std::size_t>(events.size(), 4));
    EXPECT_EQ(events, (std::vector<std::string>{"Level Start", "Level_Achieved_0", "Level Win",
                                                "Show Ad Int"}));
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

TEST_F(CardFlipRound, TheLastRoundsWinStaysAtTheLastRound) {
    bootAtRound(3);
    fftest::pressStart(p);
    fftest::flipCards(p);
    ASSERT_TRUE(shown(p, "UIPopup - Victory")) << "round 3's duel, timed at the centres, is won";
    fftest::claimVictory(p);
    ask(p, {{"cmd", "advance"}, {"seconds", 3.0}});
    EXPECT_EQ(fftest::sceneName(p), "WoodenMan");
    EXPECT_EQ(saved(p, "PlayingLevel"), 3);
    EXPECT_EQ(prisoners(), 19u) << "round 3's table again";
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

TEST_F(CardFlipRound, ALostDuelsRetryPlaysItAgainAndItsSkipWithoutAVideoGoesNowhere) {
    bootAtRound(2);
    fftest::pressStart(p);
    // The icon leaves its target within the first half second: both taps then, and it froze red.
    ask(p, {{"cmd", "advance"}, {"seconds", 0.3}});
    ASSERT_FALSE(fftest::shotIcon(p).green);
    fftest::tapAt(p, 540, 300);
    fftest::tapAt(p, 540, 300);
    ask(p, {{"cmd", "advance"}, {"seconds", 7.0}});  // 1.5 s and 5 s more
    ASSERT_TRUE(shown(p, "UIPopup - Defeat"));
    EXPECT_EQ(saved(p, "PlayingSceneName"), "SmashFangBao") << "a defeat saves no next scene";
    EXPECT_EQ(fftest::analyticsEvents(p),
              (std::vector<std::string>{"Level Start", "Level Lose", "Show Ad Int"}));

    ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});  // the popup's show animation
    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - RV NEXT"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_TRUE(shown(p, "UIPopup - Defeat")) << "no video, so no reward and no skip";
    EXPECT_EQ(fftest::sceneName(p), "SmashFangBao");
    EXPECT_EQ(saved(p, "PlayingSceneName"), "SmashFangBao");

    ASSERT_EQ(ask(p, {{"cmd", "click"}, {"name", "UIButton - Retry"}})["ok"], true);
    ask(p, {{"cmd", "advance"}, {"seconds", 1.0}});
    EXPECT_EQ(fftest::sceneName(p), "SmashFangBao");
    EXPECT_FALSE(shown(p, "UIPopup - Defeat"));
    EXPECT_TRUE(shown(p, "View - Main Menu")) << "the duel's start screen again";
    EXPECT_EQ(saved(p, "PlayingLevel"), 2);
    fftest::pressStart(p);
    fftest::flipCards(p);
    EXPECT_TRUE(shown(p, "UIPopup - Victory")) << "the retried duel plays as the first did";
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
