// The victory and defeat popups through the real engine: their analytics events and values,
// the coin claims at the edges of the cap, the moves to the next scene, the retry and the level
// loop, and a popup on its way out refusing a second press.
#include "tests/game/ui/ui_game_world.h"

#include "game/monetize/ad_manager.h"
#include "game/presentation/top_money_behaviour.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

using fivefold::AdCallback;
using fivefold::AdManager;

using fftest::Tracked;

class ResultPopupsTest : public fftest::UiGameWorld {
protected:
    void SetUp() override {
        UiGameWorld::SetUp();
        saveMidGame();
        buildCanvas();
        ui().InitDic();
        // The rewarded video: held until the test grants or drops it.
        adSlots().ShowRvAction = [this](AdCallback reward, AdCallback) {
            ++videos;
            pendingReward = std::move(reward);
        };
    }

    virtual void buildCanvas() {
        control<ff::UiLabel>("Loading message", &control<ff::UiView>("View - Loading").gameObject());
        control<ff::UiView>("View - Main Menu");
        resultPopups();
    }

    void grantReward() {
        ASSERT_TRUE(pendingReward) << "no rewarded video was asked for";
        std::exchange(pendingReward, nullptr)();
    }
    // Past the popup's show animation, so the buttons sit where they were placed.
    void settle() { advance(0.5); }
    // Scene replacement and, for the level loop, its two data loads.
    void throughLoad() { steps(6); }

    ff::UiPopup* popup(const char* name) const { return ui().uIPopupDic.at(name).get(); }
    ff::Button& buttonNamed(const char* name) const { return *ui().uIButtonDic.at(name); }
    int money() const { return save->getInt("PlayerMoney"); }
    int wins() const { return save->getInt("PlayerWins"); }

    int videos = 0;
    AdCallback pendingReward;
};

TEST_F(ResultPopupsTest, TheFirstVictoryOnAFreshStoreCountsTheWinAndPaysTheNormalClaim) {
    save->setInt("PlayerMoney", 40);
    ui().ShowVictoryPopup("BuckleSugar", false);

    EXPECT_EQ(tracked(), (std::vector<Tracked>{{"Level_Achieved_0", std::nullopt},
                                               {"Level Win", "7,6"}}));
    EXPECT_EQ(wins(), 1);
    EXPECT_TRUE(popup("UIPopup - Victory")->isShown());
    EXPECT_EQ(text("Victory money"), "40") << "the balance before the claim";
    EXPECT_EQ(text("Defeat money"), "40");
    EXPECT_EQ(text("RV CLAIM +MONEY"), "+500");
    EXPECT_EQ(text("Normal Claim +MONEY"), "+100");

    settle();
    tap(kRightButton);
    EXPECT_EQ(money(), 140);
    EXPECT_TRUE(popup("UIPopup - Victory")->isHiding());
    throughLoad();
    EXPECT_EQ(scene(), "BuckleSugar");
    EXPECT_EQ(loadsOf("BuckleSugar"), 1);
    EXPECT_TRUE(active("View - Main Menu"));
    settle();
    EXPECT_FALSE(active("UIPopup - Victory")) << "closed once its hide animation ends";
    EXPECT_EQ(wins(), 1);
    EXPECT_EQ(tracked().size(), 2u) << "a normal claim sends nothing";
}

TEST_F(ResultPopupsTest, TheRewardedClaimSendsItsEventsWithFreshCountersAndPaysFiveTimes) {
    ui().ShowVictoryPopup("TugOfWar", false);
    settle();
    tap(kLeftButton);
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(tracked().back(), (Tracked{"Rv Button", "7,6,BONUSBONUS"}));
    EXPECT_EQ(money(), 0) << "nothing is paid before the video grants its reward";

    save->setInt("CurrentLevelNumber", 8);  // read again when the reward comes
    grantReward();
    EXPECT_EQ(tracked().back(), (Tracked{"Show Ad Rv", "8,6,BONUSBONUS"}));
    EXPECT_EQ(money(), 500) << "the rewarded claim replaces the normal one";
    throughLoad();
    EXPECT_EQ(scene(), "TugOfWar");
}

TEST_F(ResultPopupsTest, AVideoClosedEarlyPaysNothingAndLeavesThePopupBound) {
    ui().ShowVictoryPopup("TugOfWar", false);
    settle();
    tap(kLeftButton);
    pendingReward = nullptr;  // closed before the reward
    steps(10);
    EXPECT_EQ(money(), 0);
    EXPECT_TRUE(popup("UIPopup - Victory")->isShown());
    for (const Tracked& t : tracked()) EXPECT_NE(t.first, "Show Ad Rv");

    tap(kRightButton);
    EXPECT_EQ(money(), 100);
}

TEST_F(ResultPopupsTest, WithoutAnAdSlotTheRewardedButtonGrantsNothing) {
    adSlots().ShowRvAction = nullptr;
    ui().ShowVictoryPopup("TugOfWar", false);
    settle();
    tap(kLeftButton);
    EXPECT_EQ(money(), 0);
    EXPECT_TRUE(popup("UIPopup - Victory")->isShown());
}

struct ClaimRow {
    int wins;  // after this victory
    const char* rvShown;
    const char* normalShown;
    int rvAdded;
    int normalAdded;
};

class ClaimTableTest : public ResultPopupsTest, public ::testing::WithParamInterface<ClaimRow> {
protected:
    void openAfterWins() {
        save->setInt("PlayerWins", GetParam().wins - 1);
        save->setInt("PlayerMoney", 1000);
        ui().ShowVictoryPopup("BuckleSugar", false);
        EXPECT_EQ(tracked().front().first, "Level_Achieved_" + std::to_string(GetParam().wins - 1));
        EXPECT_EQ(text("RV CLAIM +MONEY"), GetParam().rvShown);
        EXPECT_EQ(text("Normal Claim +MONEY"), GetParam().normalShown);
        settle();
    }
};

TEST_P(ClaimTableTest, TheNormalClaim) {
    openAfterWins();
    tap(kRightButton);
    EXPECT_EQ(money(), 1000 + GetParam().normalAdded);
}

TEST_P(ClaimTableTest, TheRewardedClaim) {
    openAfterWins();
    tap(kLeftButton);
    grantReward();
    EXPECT_EQ(money(), 1000 + GetParam().rvAdded);
}

INSTANTIATE_TEST_SUITE_P(Wins, ClaimTableTest,
                         ::testing::Values(ClaimRow{1, "+500", "+100", 500, 100},
                                           ClaimRow{20, "+10000", "+2000", 10000, 2000},
                                           ClaimRow{21, "+10500", "+2100", 10000, 2100},
                                           ClaimRow{100, "+50000", "+10000", 10000, 10000},
                                           ClaimRow{101, "+50500", "+10100", 10000, 10000}));

TEST_F(ResultPopupsTest, TheSubtitleSaysARoundIsClearedOnlyByTheLastGameOfTheCycle) {
    const ff::UiLabel& subtitle = *fivefold::UIManager::LookUp(ui().textLabelDic, "Victory Subtitle");
    ui().ShowVictoryPopup("BuckleSugar", false);
    EXPECT_EQ(subtitle.text, "Game cleared! Collect your coins");
    ui().ShowVictoryPopup("WoodenMan", true);
    EXPECT_EQ(subtitle.text, "Round cleared! Collect your coins");
}

TEST_F(ResultPopupsTest, AClaimOnTheLastGamesVictoryRunsTheLevelLoop) {
    ui().ShowVictoryPopup("WoodenMan", true);
    settle();
    tap(kRightButton);
    throughLoad();
    EXPECT_EQ(save->getInt("PlayingLevel"), 2);
    EXPECT_EQ(scene(), "WoodenMan");
    EXPECT_EQ(loadsOf("WoodenMan"), 2) << "the cycle starts again at WoodenMan";
    ASSERT_TRUE(fivefold::IDC::Instance(*world).configTableSO);
    EXPECT_EQ(fivefold::IDC::Instance(*world).configTableSO->playerMoveSpeed, 20.0f);
}

// After the last game's claim no screen is up: a level loop that cannot go on must show its
// message, on the loading screen that covers the finished game.
struct MissingLoopData {
    const char* file;
    const char* key;
};
class LevelLoopFailureTest : public ResultPopupsTest, public ::testing::WithParamInterface<MissingLoopData> {};

TEST_P(LevelLoopFailureTest, AClaimOnTheLastGamesVictoryThatCannotGoOnSaysWhy) {
    std::filesystem::remove(data() / GetParam().file);
    ui().ShowVictoryPopup("WoodenMan", true);
    settle();
    tap(kRightButton);
    throughLoad();
    advance(0.5);
    EXPECT_EQ(money(), 100) << "the claim is paid";
    EXPECT_EQ(loadsOf("WoodenMan"), 1) << "no scene is loaded";
    EXPECT_TRUE(active("View - Loading"));
    EXPECT_NE(text("Loading message").find(GetParam().key), std::string::npos) << text("Loading message");
}

INSTANTIATE_TEST_SUITE_P(LastRoundOrNextTable, LevelLoopFailureTest,
                         ::testing::Values(MissingLoopData{"max.json", "GameMaxLevelSO"},
                                           MissingLoopData{"round2.json", "Round2"}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(ResultPopupsTest, ARewardedClaimOnTheLastGamesVictoryRunsTheLevelLoopToo) {
    save->setInt("PlayingLevel", 3);
    ui().ShowVictoryPopup("WoodenMan", true);
    settle();
    tap(kLeftButton);
    grantReward();
    throughLoad();
    EXPECT_EQ(save->getInt("PlayingLevel"), 3) << "the round stops at the last one";
    EXPECT_EQ(loadsOf("WoodenMan"), 2);
    EXPECT_EQ(money(), 500);
}

TEST_F(ResultPopupsTest, TheDefeatPopupWritesTheSavedBalanceWhenItOpens) {
    save->setInt("PlayerMoney", 300);
    fivefold::GameManager::Instance(*world).UpdatePopupPlayerMoneyUiInfo();
    save->setInt("PlayerMoney", 4321);  // the store spent or paid since
    ui().ShowDefeatPopup("BuckleSugar", false);
    EXPECT_EQ(text("Defeat money"), "4321");
    EXPECT_EQ(text("Victory money"), "300") << "the defeat popup leaves the victory labels";
    EXPECT_EQ(tracked(), (std::vector<Tracked>{{"Level Lose", "7,6"}}));
    EXPECT_EQ(wins(), 0);
}

TEST_F(ResultPopupsTest, ARetryReloadsTheSameSceneAndChangesNoCounter) {
    save->setInt("PlayerMoney", 50);
    ui().ShowDefeatPopup("BuckleSugar", false);
    settle();
    tap(kRightButton);
    throughLoad();
    EXPECT_EQ(scene(), "WoodenMan");
    EXPECT_EQ(loadsOf("WoodenMan"), 2);
    EXPECT_EQ(save->getString("PlayingSceneName"), "WoodenMan");
    EXPECT_TRUE(active("View - Main Menu"));
    EXPECT_EQ(money(), 50);
    EXPECT_EQ(wins(), 0);
    EXPECT_EQ(tracked().size(), 1u);
}

TEST_F(ResultPopupsTest, ARewardedSkipSavesAndLoadsTheNextSceneWithoutCoins) {
    ui().ShowDefeatPopup("SmashFangBao", false);
    settle();
    tap(kLeftButton);
    EXPECT_EQ(tracked().back(), (Tracked{"Rv Button", "7,6,SAVESAVE"}));
    save->setInt("TotalNumberOfPlaygrounds", 9);
    grantReward();
    EXPECT_EQ(tracked().back(), (Tracked{"Show Ad Rv", "7,9,SAVESAVE"}));
    EXPECT_EQ(save->getString("PlayingSceneName"), "SmashFangBao");
    throughLoad();
    EXPECT_EQ(scene(), "SmashFangBao");
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(wins(), 0);
}

TEST_F(ResultPopupsTest, EachOpeningKeepsItsOwnStateAndTheLastOneIsBound) {
    ui().ShowVictoryPopup("BuckleSugar", false);
    ui().ShowVictoryPopup("TugOfWar", false);
    EXPECT_EQ(wins(), 2);
    settle();
    tap(kRightButton);
    throughLoad();
    EXPECT_EQ(money(), 200) << "the claim of the second opening's win count";
    EXPECT_EQ(scene(), "TugOfWar");
    EXPECT_EQ(loadsOf("BuckleSugar"), 0);
    EXPECT_EQ(loadsOf("TugOfWar"), 1);
}

TEST_F(ResultPopupsTest, APopupOnItsWayOutRefusesEveryFurtherPress) {
    ui().ShowVictoryPopup("BuckleSugar", false);
    settle();
    tap(kLeftButton);  // a video asked for and not yet over
    tap(kRightButton);
    ASSERT_TRUE(popup("UIPopup - Victory")->isHiding());
    const auto eventsAfterClaim = tracked().size();

    // Code and automation can click a hiding popup's buttons too.
    buttonNamed("UIButton - Normal Claim").click();
    buttonNamed("UIButton - RV CLAIM").click();
    grantReward();  // the earlier video ends after the claim
    tap(kRightButton);
    settle();
    ASSERT_FALSE(active("UIPopup - Victory"));
    buttonNamed("UIButton - Normal Claim").click();  // and once it is closed

    throughLoad();
    EXPECT_EQ(money(), 100) << "paid once";
    EXPECT_EQ(loadsOf("BuckleSugar"), 1) << "loaded once";
    EXPECT_EQ(videos, 1);
    EXPECT_EQ(tracked().size(), eventsAfterClaim);
}

TEST_F(ResultPopupsTest, ADefeatPopupOnItsWayOutRefusesTooSoTheSceneReloadsOnce) {
    ui().ShowDefeatPopup("BuckleSugar", false);
    settle();
    tap(kLeftButton);  // the rewarded skip's video
    buttonNamed("UIButton - Retry").click();
    buttonNamed("UIButton - Retry").click();
    grantReward();
    throughLoad();
    EXPECT_EQ(loadsOf("WoodenMan"), 2);
    EXPECT_EQ(loadsOf("BuckleSugar"), 0);
    EXPECT_EQ(save->getString("PlayingSceneName"), "WoodenMan");
}

TEST_F(ResultPopupsTest, TheVictoryPopupPutsTheActiveCoinBarsBack) {
    ff::GameObject& bar = uiObject("Coin bar");
    bar.transform().setPosition({10.0f, 700.0f, 0.0f});
    auto& anchor = bar.addComponent<fivefold::TopMoneyBehaviour>();
    ff::GameObject& hiddenBar = uiObject("Hidden coin bar");
    hiddenBar.addComponent<fivefold::TopMoneyBehaviour>();
    hiddenBar.setActive(false);
    const glm::vec3 start = anchor.startPos;
    bar.transform().setPosition({400.0f, -300.0f, 0.0f});
    hiddenBar.transform().setPosition({5.0f, 5.0f, 0.0f});

    ui().ShowVictoryPopup("BuckleSugar", false);
    EXPECT_EQ(bar.transform().position(), start);
    EXPECT_EQ(hiddenBar.transform().position(), glm::vec3(5.0f, 5.0f, 0.0f));
}

// The claim a victory popup offers, as the save holds it while the popup is open.
std::optional<nlohmann::json> savedClaimOf(const ff::KvStore& store) {
    if (!store.has("#PendingClaim")) return std::nullopt;
    return nlohmann::json::parse(store.getString("#PendingClaim"));
}

TEST_F(ResultPopupsTest, AnOpenVictoryPopupKeepsItsClaimInTheSaveUntilEitherClaimPaysIt) {
    struct Case {
        const char* name;
        bool rewarded;
        int paid;  // for the third win
    };
    for (const Case c : {Case{"normal", false, 300}, Case{"rewarded", true, 1500}}) {
        SCOPED_TRACE(c.name);
        save->setInt("PlayerWins", 2);
        save->setInt("PlayerMoney", 40);
        ui().ShowVictoryPopup("GlassBridge", false);
        EXPECT_EQ(wins(), 3);
        EXPECT_EQ(savedClaimOf(*save), (nlohmann::json{{"next", "GlassBridge"}, {"levelLoop", false}, {"wins", 3}}));
        EXPECT_EQ(fivefold::SaveManager::Instance(*world).ReadPendingClaim(),
                  (fivefold::PendingClaim{"GlassBridge", false, 3}));
        settle();
        tap(c.rewarded ? kLeftButton : kRightButton);
        if (c.rewarded) {
            EXPECT_TRUE(savedClaimOf(*save)) << "kept while the video plays";
            grantReward();
        }
        EXPECT_EQ(money(), 40 + c.paid);
        EXPECT_FALSE(save->has("#PendingClaim")) << "paid, so no longer pending";
        throughLoad();
        EXPECT_EQ(scene(), "GlassBridge");
        settle();
    }
}

TEST_F(ResultPopupsTest, AClaimShownAgainPaysTheSameCoinsOnceAndCountsNoWin) {
    save->setInt("PlayerWins", 3);
    save->setInt("PlayerMoney", 50);
    const fivefold::PendingClaim pending{"WoodenMan", true, 3};
    fivefold::SaveManager::Instance(*world).SetPlayerWinsAndPendingClaim(pending);
    ui().ShowPendingVictoryPopup(pending);

    EXPECT_TRUE(tracked().empty()) << "the win was sent when it happened";
    EXPECT_EQ(wins(), 3);
    EXPECT_TRUE(popup("UIPopup - Victory")->isShown());
    EXPECT_EQ(text("Victory Subtitle"), "Round cleared! Collect your coins");
    EXPECT_EQ(text("Normal Claim +MONEY"), "+300");
    EXPECT_EQ(text("Victory money"), "50");
    settle();
    tap(kRightButton);
    tap(kRightButton);  // during the hide animation
    EXPECT_EQ(money(), 350);
    EXPECT_FALSE(save->has("#PendingClaim"));
    throughLoad();
    EXPECT_EQ(save->getInt("PlayingLevel"), 2) << "the claim runs the level loop the win asked for";
    EXPECT_EQ(scene(), "WoodenMan");
}

class NoPopupsTest : public ResultPopupsTest {
protected:
    // The claim buttons exist, but no popup holds them.
    void buildCanvas() override {
        control<ff::UiView>("View - Main Menu");
        button("UIButton - Normal Claim", kRightButton);
        button("UIButton - Retry", kLeftButton);
    }
};

TEST_F(NoPopupsTest, AMissingVictoryPopupIsLoggedAfterTheWinIsCounted) {
    ui().ShowVictoryPopup("BuckleSugar", false);
    EXPECT_EQ(logged("不存在此弹窗").size(), 1u);
    EXPECT_EQ(wins(), 1);
    EXPECT_EQ(tracked().size(), 2u);
    EXPECT_EQ(buttonNamed("UIButton - Normal Claim").onClick.boundListenerCount(), 0u);
    throughLoad();
    EXPECT_EQ(scene(), "WoodenMan");
}

TEST_F(NoPopupsTest, AMissingDefeatPopupIsLoggedAndBindsNothing) {
    ui().ShowDefeatPopup("BuckleSugar", false);
    EXPECT_EQ(logged("不存在此弹窗").size(), 1u);
    EXPECT_EQ(tracked(), (std::vector<Tracked>{{"Level Lose", "7,6"}}));
    EXPECT_EQ(buttonNamed("UIButton - Retry").onClick.boundListenerCount(), 0u);
}

}  // namespace
