// The shared start and end steps of a mini-game's round: the next scene of each scene in the
// cycle, the start screen, the saved counters behind the analytics values, the countdown's
// end, and the result popup that opens only once the interstitial completes, leading where
// the cycle says.
#include "game/shell/round.h"

#include "game/monetize/ad_manager.h"
#include "game/shell/time_manager.h"
#include "tests/game/ui/ui_game_world.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using fivefold::AdCallback;
using fivefold::AdManager;
using fftest::Tracked;

struct CycleRow {
    const char* scene;
    const char* next;
    bool endsCycle;
};
constexpr CycleRow kCycle[] = {{"WoodenMan", "BuckleSugar", false},
                               {"BuckleSugar", "TugOfWar", false},
                               {"TugOfWar", "GlassBridge", false},
                               {"GlassBridge", "SmashFangBao", false},
                               {"SmashFangBao", "WoodenMan", true}};

// A game may take its next scene as a constant.
static_assert(std::string_view(fivefold::NextSceneInCycle("SmashFangBao")) == "WoodenMan");

TEST(RoundCycle, EachSceneIsFollowedByTheNextAndTheLastByTheFirst) {
    for (const CycleRow& row : kCycle) {
        EXPECT_STREQ(fivefold::NextSceneInCycle(row.scene), row.next) << row.scene;
        EXPECT_EQ(fivefold::EndsCycle(row.scene), row.endsCycle) << row.scene;
    }
}

TEST(RoundCycle, ANameOutsideTheCycleIsRefusedByName) {
    for (const char* name : {"Boot", "woodenman", ""}) {
        try {
            (void)fivefold::NextSceneInCycle(name);
            ADD_FAILURE() << "\"" << name << "\" was given a next scene";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + std::string(name) + "\""), std::string::npos)
                << e.what();
        }
        EXPECT_THROW((void)fivefold::EndsCycle(name), std::invalid_argument);
    }
}

class RoundTest : public fftest::UiGameWorld {
protected:
    void SetUp() override {
        UiGameWorld::SetUp();
        saveMidGame();
        control<ff::UiView>("View - Loading");
        ff::GameObject& menu = control<ff::UiView>("View - Main Menu").gameObject();
        control<ff::UiLabel>("Start title", &menu);
        button("UIButton - tap to start", {540, 1500}, &menu);
        control<ff::UiView>("View - Test Game");
        resultPopups();
        ui().InitDic();
        ui().ShowUIView("View - Main Menu");
        // Held until the test closes them: the interstitial and the rewarded video.
        adSlots().ShowInterstitialAction = [this](AdCallback done) {
            ++interstitials;
            pendingAd = std::move(done);
        };
        adSlots().ShowRvAction = [this](AdCallback reward, AdCallback) {
            pendingReward = std::move(reward);
        };
    }
    void closeAd() {
        ASSERT_TRUE(pendingAd) << "no interstitial was asked for";
        std::exchange(pendingAd, nullptr)();
    }
    void grantReward() {
        ASSERT_TRUE(pendingReward) << "no rewarded video was asked for";
        std::exchange(pendingReward, nullptr)();
    }
    bool shown(const char* popup) const { return ui().uIPopupDic.at(popup)->isShown(); }

    int interstitials = 0;
    AdCallback pendingAd;
    AdCallback pendingReward;
};

TEST_F(RoundTest, TheStartScreenCarriesTheTitleAndItsButtonOpensTheGameView) {
    int starts = 0;
    fivefold::BindStartScreen(*world, "Carve!", [&] {
        ++starts;
        fivefold::ShowGameView(*world, "View - Test Game");
    });
    EXPECT_EQ(text("Start title"), "Carve!");
    advance(0.5);
    tap({540, 1500});
    EXPECT_EQ(starts, 1);
    advance(0.5);
    EXPECT_TRUE(active("View - Test Game"));
    EXPECT_FALSE(active("View - Main Menu"));
}

TEST_F(RoundTest, TheEventsCarryTheCountersAsSavedWhenTheyAreSent) {
    fivefold::TrackLevelStart(*world);  // a controller that starts before the tap
    fivefold::CountMiniGameStarted(*world);
    fivefold::TrackLevelStart(*world);  // one that starts after it
    fivefold::CountMiniGameFinished(*world);
    fivefold::RequestDefeatPopup(*world, "TugOfWar");
    EXPECT_EQ(tracked(), (std::vector<Tracked>{
                             {"Level Start", "7,6"}, {"Level Start", "8,6"}, {"Show Ad Int", "8,7"}}));
    EXPECT_EQ(save->getInt("CurrentLevelNumber"), 8);
    EXPECT_EQ(save->getInt("TotalNumberOfPlaygrounds"), 7);
}

struct PopupCase {
    const char* name;
    bool victory;
    const char* popup;
    const char* popupEvent;  // the popup's own event, sent when it opens
};

class RoundPopupTest : public RoundTest, public ::testing::WithParamInterface<PopupCase> {
protected:
    void request(std::string_view scene, fivefold::BeforePopup before = {}) {
        if (GetParam().victory)
            fivefold::RequestVictoryPopup(*world, scene, std::move(before));
        else
            fivefold::RequestDefeatPopup(*world, scene, std::move(before));
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Tracked& t : tracked()) out.push_back(t.first);
        return out;
    }
};

TEST_P(RoundPopupTest, ThePopupOpensOnlyWhenTheInterstitialCompletes) {
    std::vector<std::string> order;
    request("BuckleSugar", [&](ff::World& w) {
        EXPECT_EQ(&w, world.get());
        EXPECT_FALSE(shown(GetParam().popup)) << "the game's own step comes before the popup";
        order.push_back("before popup");
    });
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(names(), std::vector<std::string>{"Show Ad Int"}) << "sent right after the request";
    EXPECT_TRUE(order.empty());
    advance(1.0);
    EXPECT_FALSE(shown(GetParam().popup)) << "the popup waits for the ad, however long it shows";

    closeAd();
    EXPECT_EQ(order, std::vector<std::string>{"before popup"});
    EXPECT_TRUE(shown(GetParam().popup));
    EXPECT_EQ(names().back(), GetParam().popupEvent);
}

TEST_P(RoundPopupTest, WithNoAdToShowThePopupOpensInsideTheRequest) {
    adSlots().ShowInterstitialAction = nullptr;
    request("BuckleSugar");
    EXPECT_TRUE(shown(GetParam().popup));
    EXPECT_EQ(names().front(), GetParam().victory ? "Level_Achieved_0" : "Level Lose");
    EXPECT_EQ(tracked().back(), (Tracked{"Show Ad Int", "7,6"}));
}

TEST_P(RoundPopupTest, ASceneOutsideTheCycleAsksForNoAd) {
    EXPECT_THROW(request("Boot"), std::invalid_argument);
    EXPECT_EQ(interstitials, 0);
    EXPECT_TRUE(tracked().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Results, RoundPopupTest,
    ::testing::Values(PopupCase{"Victory", true, "UIPopup - Victory", "Level Win"},
                      PopupCase{"Defeat", false, "UIPopup - Defeat", "Level Lose"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each scene of the cycle: a victory saves the scene after it and its claim goes there, the
// last one's through the level loop into the next round; a defeat's rewarded skip goes to the
// same scene, never through the level loop.
class RoundExitTest : public RoundTest, public ::testing::WithParamInterface<CycleRow> {
protected:
    // Past the popup's show animation, then the press, then the scene load (and for the level
    // loop its two data loads).
    void press(glm::vec2 at) {
        advance(0.5);
        tap(at);
    }
    void throughLoad() { steps(6); }
};

TEST_P(RoundExitTest, AVictoryLeadsToTheNextScene) {
    const CycleRow& row = GetParam();
    fivefold::SaveNextSceneToPlay(*world, row.scene);
    EXPECT_EQ(save->getString("PlayingSceneName"), row.next);
    const int loadsBefore = loadsOf(row.next);
    fivefold::RequestVictoryPopup(*world, row.scene);
    closeAd();
    press(kRightButton);  // the normal claim
    throughLoad();
    EXPECT_EQ(scene(), row.next);
    EXPECT_EQ(loadsOf(row.next), loadsBefore + 1);
    EXPECT_EQ(save->getInt("PlayingLevel"), row.endsCycle ? 2 : 1);
    EXPECT_EQ(save->getString("PlayingSceneName"), row.next);
}

TEST_P(RoundExitTest, ADefeatsSkipLeadsToTheNextSceneInTheSameRound) {
    const CycleRow& row = GetParam();
    fivefold::RequestDefeatPopup(*world, row.scene);
    EXPECT_EQ(save->getString("PlayingSceneName"), "WoodenMan") << "a defeat saves no scene";
    closeAd();
    press(kLeftButton);  // the rewarded skip
    grantReward();
    throughLoad();
    EXPECT_EQ(scene(), row.next);
    EXPECT_EQ(save->getInt("PlayingLevel"), 1);
    EXPECT_EQ(save->getString("PlayingSceneName"), row.next);
}

INSTANTIATE_TEST_SUITE_P(Cycle, RoundExitTest, ::testing::ValuesIn(kCycle),
                         [](const auto& info) { return std::string(info.param.scene); });

class RoundCountdownTest : public RoundTest, public ::testing::WithParamInterface<bool> {};

// A countdown of one second raises its time-out two seconds after its first frame.
TEST_P(RoundCountdownTest, StoppingTheCountdownMeansNoTimeOut) {
    const bool stop = GetParam();
    world->createObject("Countdown").addComponent<fivefold::TimeManager>();
    steps(1);
    if (stop) fivefold::StopCountdown(*world);
    advance(3.0);
    EXPECT_EQ(fivefold::IDC::Instance(*world).isTimeOut, !stop);
    EXPECT_EQ(world->find("Countdown") == nullptr, stop) << "the countdown's object goes with it";
    fivefold::StopCountdown(*world);  // none left, or one that has run out: nothing to fail on
}

INSTANTIATE_TEST_SUITE_P(Stopped, RoundCountdownTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Stopped" : "Running"; });

}  // namespace
