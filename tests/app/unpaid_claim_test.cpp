// A won duel's coins across a process that dies before the claim, end to end through
// `--control`: the restart on the same save offers the victory popup again over the start
// screen, its claim pays what the first would have paid, once, and the next start offers none.
#include <gtest/gtest.h>

#include <signal.h>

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

class UnpaidClaim : public ::testing::Test {
protected:
    std::vector<std::string> args() const { return fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"}); }
    // Through the boot's loading view into the saved scene.
    static void throughBoot(fftest::Process& p) { ask(p, {{"cmd", "advance"}, {"seconds", 6.0}}); }

    fftest::TempDir dir;
};

TEST_F(UnpaidClaim, AWinWhoseProcessDiesBeforeTheClaimIsPaidOnceAtTheNextStart) {
    {
        fftest::Process p{args()};
        fftest::saveRoundAt(p, "SmashFangBao");
        throughBoot(p);
        fftest::pressStart(p);
        fftest::flipCards(p);
        ASSERT_TRUE(shown(p, "UIPopup - Victory"));
        EXPECT_EQ(saved(p, "#PendingClaim"), R"({"levelLoop":true,"next":"WoodenMan","wins":1})");
        EXPECT_EQ(saved(p, "PlayingSceneName"), "WoodenMan");
        p.kill(SIGKILL);  // as a phone ends a game in the background: no claim, no clean exit
        ASSERT_EQ(p.wait(), 128 + SIGKILL);
    }
    {
        fftest::Process p{args()};
        throughBoot(p);
        EXPECT_EQ(fftest::sceneName(p), "WoodenMan");
        ASSERT_TRUE(shown(p, "UIPopup - Victory")) << "the unpaid claim is offered again";
        EXPECT_TRUE(shown(p, "View - Main Menu"));
        EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Normal Claim +MONEY"}})["text"], "+100");
        EXPECT_TRUE(saved(p, "PlayerMoney").is_null()) << "nothing paid yet";
        const std::vector<std::string> events = fftest::analyticsEvents(p);
        EXPECT_EQ(std::count(events.begin(), events.end(), "Level Win"), 0) << "the win is not sent twice";

        ask(p, {{"cmd", "advance"}, {"seconds", 0.5}});
        ask(p, {{"cmd", "click"}, {"name", "UIButton - tap to start"}});
        EXPECT_EQ(ask(p, {{"cmd", "time"}})["timeScale"], 0.0) << "the popup covers the start button";
        EXPECT_TRUE(shown(p, "UIPopup - Victory"));

        fftest::claimVictory(p);
        ask(p, {{"cmd", "advance"}, {"seconds", 3.0}});
        EXPECT_EQ(saved(p, "PlayerMoney"), 100) << "what the first claim would have paid";
        EXPECT_EQ(saved(p, "PlayerWins"), 1);
        EXPECT_EQ(saved(p, "PlayingLevel"), 2) << "the claim ran the level loop the duel's win asked for";
        EXPECT_TRUE(saved(p, "#PendingClaim").is_null());
        EXPECT_FALSE(shown(p, "UIPopup - Victory"));
        ask(p, {{"cmd", "quit"}});
        EXPECT_EQ(p.wait(), 0);
    }
    fftest::Process p{args()};
    throughBoot(p);
    EXPECT_EQ(fftest::sceneName(p), "WoodenMan");
    EXPECT_FALSE(shown(p, "UIPopup - Victory")) << "paid once, offered no more";
    EXPECT_EQ(saved(p, "PlayerMoney"), 100);
    EXPECT_EQ(saved(p, "PlayingLevel"), 2);
    fftest::pressStart(p);
    EXPECT_NE(ask(p, {{"cmd", "time"}})["timeScale"], 0.0) << "with no popup up, the start button starts";
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

// The win is decided before its popup: the celebration and the interstitial come first. A
// process that dies in between has already moved the save on to the next game, so the claim
// is kept with that move, and the next start counts the win and offers it.
TEST_F(UnpaidClaim, AWinWhoseProcessDiesBeforeItsPopupOpensIsCountedAndOfferedAtTheNextStart) {
    {
        fftest::Process p{args()};
        fftest::saveRoundAt(p, "SmashFangBao");
        throughBoot(p);
        fftest::pressStart(p);
        fftest::aimAndSwing(p);
        for (int step = 0; step < 40 && saved(p, "PlayingSceneName") != "WoodenMan"; ++step)
            ask(p, {{"cmd", "advance"}, {"seconds", 0.25}});
        ASSERT_EQ(saved(p, "PlayingSceneName"), "WoodenMan") << "the duel was never won";
        ASSERT_FALSE(shown(p, "UIPopup - Victory"));
        EXPECT_EQ(saved(p, "#PendingClaim"), R"({"levelLoop":true,"next":"WoodenMan","wins":1})");
        EXPECT_TRUE(saved(p, "PlayerWins").is_null() || saved(p, "PlayerWins") == 0) << "counted by the popup";
        p.kill(SIGKILL);
        ASSERT_EQ(p.wait(), 128 + SIGKILL);
    }
    fftest::Process p{args()};
    throughBoot(p);
    ASSERT_TRUE(shown(p, "UIPopup - Victory")) << "the win is offered";
    EXPECT_EQ(saved(p, "PlayerWins"), 1) << "and counted, once";
    EXPECT_EQ(ask(p, {{"cmd", "ui"}, {"name", "Normal Claim +MONEY"}})["text"], "+100");
    const std::vector<std::string> events = fftest::analyticsEvents(p);
    EXPECT_EQ(std::count(events.begin(), events.end(), "Level Win"), 1) << "the win is sent when it is counted";
    fftest::claimVictory(p);
    ask(p, {{"cmd", "advance"}, {"seconds", 3.0}});
    EXPECT_EQ(saved(p, "PlayerMoney"), 100);
    EXPECT_EQ(saved(p, "PlayingLevel"), 2);
    EXPECT_TRUE(saved(p, "#PendingClaim").is_null());
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
