// A whole cycle of the five games end to end through `--control` from a fresh save, each played
// by the same scripted player as its own round test and each victory claimed: red light, candy,
// tug of war, glass bridge and card flip in turn, and on into round 2's red light.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/round_play.h"
#include "tests/support/temp_dir.h"

using fftest::ask;

namespace {

struct Game {
    const char* scene;
    void (*play)(fftest::Process&);
    double settle;  // seconds from the scene's load until its start button is worth pressing
};

// The candy's camera takes longer to settle on the candy than the others' do.
const Game kCycle[] = {{"WoodenMan", fftest::playRedLight, 1.0},
                       {"BuckleSugar", fftest::carveCandy, 3.0},
                       {"TugOfWar", fftest::pullTug, 1.0},
                       {"GlassBridge", fftest::crossBridge, 1.0},
                       {"SmashFangBao", fftest::flipCards, 1.0}};

TEST(Cycle, FiveWonGamesFromAFreshSaveLeadIntoRoundTwo) {
    fftest::TempDir dir;
    fftest::Process p(fftest::gameArgs(dir / "save.db", {"--control", "--seed", "5"}));
    ask(p, {{"cmd", "advance"}, {"seconds", 5.0}});  // the boot
    int money = 0;
    for (const Game& g : kCycle) {
        SCOPED_TRACE(g.scene);
        ask(p, {{"cmd", "advance"}, {"seconds", g.settle}});
        ASSERT_EQ(fftest::sceneName(p), g.scene);
        EXPECT_EQ(fftest::saved(p, "PlayingLevel"), 1);
        fftest::pressStart(p);
        g.play(p);
        ASSERT_TRUE(fftest::shown(p, "UIPopup - Victory"));
        // The claim pays what its button shows ("+100" for the first win, more for later ones).
        const std::string claim = ask(p, {{"cmd", "ui"}, {"name", "Normal Claim +MONEY"}})["text"];
        ASSERT_EQ(claim.front(), '+');
        fftest::claimVictory(p);
        money += std::stoi(claim.substr(1));
        EXPECT_EQ(fftest::saved(p, "PlayerMoney"), money);
    }
    EXPECT_EQ(fftest::sceneName(p), "WoodenMan");
    EXPECT_EQ(fftest::saved(p, "PlayingLevel"), 2);
    EXPECT_EQ(fftest::saved(p, "PlayingSceneName"), "WoodenMan");
    EXPECT_EQ(fftest::saved(p, "PlayerWins"), 5);
    EXPECT_EQ(fftest::saved(p, "TotalNumberOfPlaygrounds"), 5);
    EXPECT_EQ(money, 100 + 200 + 300 + 400 + 500) << "each win's claim is worth more";
    ask(p, {{"cmd", "advance"}, {"seconds", 3.0}});
    EXPECT_EQ(ask(p, {{"cmd", "find"}, {"component", "KlutzPrisonerAI"}})["objects"].size(), 14u)
        << "round 2's table";
    ask(p, {{"cmd", "quit"}});
    EXPECT_EQ(p.wait(), 0);
}

}  // namespace
