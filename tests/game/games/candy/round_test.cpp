// The candy round: the start screen, "Level Start" before the start's raise, the cut-scenes by
// name, the win and lose routines in their order with what they save and send, and a round
// that ends only once.
#include "tests/game/games/candy/candy_world.h"

#include "game/shell/time_manager.h"

namespace {

using namespace fivefold::BuckleSugar;

// Plays whole candy rounds with the round manager in place and checks what a result changes in the
// save, the sent events, the views, the cut-scenes and the guard. Tests call begin, usually
// presetSave, then pressStart, and end the round by carving, by time-out or by raising the
// carving's events directly. The preset save stands at level 4 with 7 playgrounds; the start
// raises the level to 5 and the result raises the playgrounds to 8, which is why the result events
// carry "5,8".
class CandyRoundTest : public fftest::CandyWorld {
protected:
    fivefold::SaveManager& saved() const { return fivefold::SaveManager::Instance(*world); }
    // The guard's state, or the one it is blending into.
    std::string guardPose() const {
        // Dereferenced without a check, so a test that leaves the guard out must not ask for his
        // pose.
        const ff::Animator& guard = *world->find("Police")->getComponent<ff::Animator>();
        return guard.isBlending() ? guard.blendTarget() : guard.currentState();
    }
    void carve(const std::string& piece) {
        holdOver(piece);
        // A failed ASSERT leaves only this helper, not the calling test: the finger then stays
        // down and the test runs on.
        ASSERT_TRUE(breaks(piece)) << piece;
        lift();
        steps(1);
    }
    // The second piece brings the win, and carve still runs a frame after it, so the win routine
    // is already under way on return.
    void carveTheRing() {
        carve("Ring West");
        carve("Ring East");
    }
};

TEST_F(CandyRoundTest, TheStartScreenIsTheCandyGamesAndTheStartActsAtOnce) {
    begin(Table{});
    presetSave("BuckleSugar");
    EXPECT_EQ(text("Start title"), "Carve!");
    EXPECT_EQ(world->timeScale(), 0.0f) << "the countdown holds the scene still";
    EXPECT_TRUE(playing("BeginningTimeLine"));
    EXPECT_FALSE(playing("WinTimeLine"));
    EXPECT_FALSE(playing("LoseTimeLine"));

    // Clicked directly with no frame run afterwards, so the checks below see what the click itself
    // did.
    ui().uIButtonDic.at("UIButton - tap to start")->click();
    EXPECT_TRUE(viewShown("View - BuckleSugar"));
    EXPECT_EQ(world->timeScale(), 1.0f);
    EXPECT_EQ(saved().GetCurrentLevelNumber(), 5);
}

TEST_F(CandyRoundTest, LevelStartCarriesTheLevelNumberBeforeTheStartsRaise) {
    begin(Table{});
    // Sent in the scene's first frame, from the fresh save's numbers.
    EXPECT_EQ(eventValues("Level Start"), std::vector<std::string>{"0,0"});
    pressStart();
    EXPECT_EQ(saved().GetCurrentLevelNumber(), 1);
    EXPECT_EQ(eventValues("Level Start"), std::vector<std::string>{"0,0"}) << "sent once";
}

TEST_F(CandyRoundTest, WinningPlaysTheCelebrationThenOpensTheVictoryPopup) {
    begin(Table{});
    presetSave("BuckleSugar");
    pressStart();
    carveTheRing();
    EXPECT_EQ(total(), 8);
    EXPECT_FALSE(viewShown("View - BuckleSugar"));
    EXPECT_TRUE(playing("WinTimeLine"));
    EXPECT_FALSE(playing("LoseTimeLine"));
    EXPECT_EQ(world->findAll("FxConfetti").size(), 1u) << "the victory particle at once";
    // The next scene is saved at the win itself, well before the popup opens.
    EXPECT_EQ(saved().GetPlayingSceneName(), "TugOfWar");
    EXPECT_EQ(world->findObjectOfType<fivefold::TimeManager>(), nullptr);
    EXPECT_NE(carving(), nullptr) << "the carving's component stays";

    // The two waits bracket the popup: nothing is sent after 1.8 s, and the event is there after
    // 2.1 s.
    advance(1.8);
    EXPECT_TRUE(eventValues("Level Win").empty());
    advance(0.3);
    EXPECT_EQ(eventValues("Level Win"), std::vector<std::string>{"5,8"})
        << "the popup opens uiShowTimeWhenGameWin after the win";
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(eventValues("Level Lose").empty());
    EXPECT_EQ(guardPose(), "Idle");
}

TEST_F(CandyRoundTest, TouchingTheShapeStopsTheCarvingAndTheGuardShootsASecondLater) {
    begin(Table{});
    presetSave("BuckleSugar");
    pressStart();
    carve("Shape");
    EXPECT_EQ(total(), 8);
    EXPECT_FALSE(viewShown("View - BuckleSugar"));
    steps(1);
    EXPECT_EQ(carving(), nullptr) << "the carving is removed";
    EXPECT_EQ(world->findObjectOfType<fivefold::TimeManager>(), nullptr);
    EXPECT_FALSE(playing("LoseTimeLine"));

    // Together with the frames already run since the touch this stays just short of a second; the
    // next 0.15 s crosses it, and the cut-scene and the shot start together.
    advance(0.9);
    EXPECT_FALSE(playing("LoseTimeLine"));
    EXPECT_EQ(guardPose(), "Idle");
    advance(0.15);
    EXPECT_TRUE(playing("LoseTimeLine"));
    EXPECT_EQ(guardPose(), "Shooting");

    // Counted from the first wait, the defeat is still unsent at 2.45 s and has been sent by 2.6
    // s.
    advance(1.4);
    EXPECT_TRUE(eventValues("Level Lose").empty());
    advance(0.15);
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(saved().GetPlayingSceneName(), "BuckleSugar") << "a defeat saves no next scene";
    EXPECT_TRUE(world->findAll("FxConfetti").empty());
    EXPECT_FALSE(played("WinTimeLine"));
}

TEST_F(CandyRoundTest, RunningOutOfTimeLosesThroughTheCarving) {
    Table t;
    t.countdownTime = 1;
    begin(t);
    presetSave("BuckleSugar");
    pressStart();
    // The loss removes the carving, so its absence marks the moment the one-second countdown has
    // led to a defeat.
    ASSERT_TRUE(runUntil([&] { return carving() == nullptr; }, 3.0));
    EXPECT_FALSE(fivefold::IDC::Instance(*world).isTimeOut) << "the carving clears the flag";
    EXPECT_EQ(total(), 8);
    // Longer than the 2.6 s within which a loss by touch sends its event.
    advance(2.7);
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(guardPose(), "Shooting");
}

// Once a result routine has started, a second start of either is ignored.
TEST_F(CandyRoundTest, ALossEndsTheRoundOnce) {
    begin(Table{});
    presetSave("BuckleSugar");
    pressStart();
    // The reference is used only before the next frame, since a loss removes the carving it points
    // to.
    BuckleSugarPlayer& events = *carving();
    events.OnLoseEvent.raise();
    events.OnWinEvent.raise();
    events.OnLoseEvent.raise();
    advance(3.0);
    // Three raises but one result: 7 becomes 8, where counting each raise would give 10.
    EXPECT_EQ(total(), 8);
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(eventValues("Level Win").empty());
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    // A win let through after the loss would have saved "TugOfWar" here.
    EXPECT_EQ(saved().GetPlayingSceneName(), "BuckleSugar");
}

TEST_F(CandyRoundTest, AWinEndsTheRoundOnce) {
    begin(Table{});
    presetSave("BuckleSugar");
    pressStart();
    carveTheRing();
    // The carving can be fetched again because a win, unlike a loss, leaves its component in
    // place.
    carving()->OnLoseEvent.raise();
    carving()->OnWinEvent.raise();
    advance(3.0);
    EXPECT_EQ(total(), 8);
    EXPECT_EQ(eventValues("Level Win"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(eventValues("Level Lose").empty());
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_FALSE(played("LoseTimeLine"));
    EXPECT_NE(carving(), nullptr);
}

TEST_F(CandyRoundTest, ACutSceneOrGuardThatIsMissingIsSkipped) {
    Table t;
    t.withPolice = false;
    begin(t);
    presetSave("BuckleSugar");
    EXPECT_EQ(manager().playables.size(), 3u);
    // An unknown name must do nothing; the round played afterwards shows that the manager still
    // works.
    manager().Play("NoSuchTimeLine");
    pressStart();
    // The loss routine finds no guard to animate and must still play its cut-scene and reach the
    // defeat event.
    carve("Shape");
    advance(2.8);
    EXPECT_TRUE(played("LoseTimeLine"));
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"});
}

}  // namespace
