// The tug of war: the start, the bar's arithmetic and its drain, taps counted only on a new
// press, the ends and their order against a time-out, the teams' physical end with its growing
// impulses, and the result sequence's pauses.
#include "tests/game/games/tugofwar/tug_world.h"

#include "game/shell/time_manager.h"

#include <cmath>

namespace {

using namespace fivefold::TugOfWar;

// Drives the real controller through a scene that begin() loads and pressStart() releases, then
// reads the outcome from the progress bar, the game-over flags, the save and the logged events.
// Tests either let the bar move by drain and taps or set its fill directly and step one frame,
// since the controller judges the fill on its next update.
class TugOfWarTest : public fftest::TugWorld {
protected:
    // The controller sits on the assembly that parents both teams, so its z shows how far the
    // whole pull has moved.
    float assemblyZ() const { return controller().transform().position().z; }
};

TEST_F(TugOfWarTest, TheStartScreenIsTheTugsAndLevelStartComesBeforeTheRaise) {
    begin(Stage{});
    EXPECT_EQ(text("Start title"), "Pull!");
    EXPECT_EQ(eventValues("Level Start"), std::vector<std::string>{"0,0"});
    // The scene's first frame runs at the time scale the scene came in with (the countdown
    // stops time from the next frame on): a frame's drain at most.
    EXPECT_NEAR(bar(), 0.5f, 0.1f / 60.0f + 1e-6f);
    // Both speeds are the stage table's values, so this shows the table reached the controller
    // before the start button was pressed.
    EXPECT_FLOAT_EQ(controller().moveToDeadSpeed, 1.0f);
    EXPECT_FLOAT_EQ(controller().moveToLifeSpeed, 6.0f);
    const float before = bar();
    advance(1.0);
    EXPECT_FLOAT_EQ(bar(), before) << "the bar stands still until the start";
    pressStart();
    EXPECT_TRUE(ui().uIViewDic.at(kTugOfWarView)->isShown());
    EXPECT_EQ(world->timeScale(), 1.0f);
    // The event above carried 0 while the number now reads 1, which puts the event before the
    // increment.
    EXPECT_EQ(fivefold::SaveManager::Instance(*world).GetCurrentLevelNumber(), 1);
}

TEST_F(TugOfWarTest, WithoutTapsTheBarDrainsToALossInItsTime) {
    begin(Stage{});  // 0.5 / (0.1 x 1.0) = 5 s
    pressStart();
    const float z0 = assemblyZ();
    // 4.9 s and then 0.2 s more bracket the 5 s drain, so a drain slightly too fast or too slow
    // fails one side.
    advance(4.9);
    EXPECT_FALSE(controller().isGameOver);
    // At moveToDeadSpeed 1 the assembly covers one unit a second; the tolerance is three frames of
    // travel.
    EXPECT_NEAR(assemblyZ() - z0, 4.9f, 0.05f) << "the enemy pulls the assembly along its forward axis";
    advance(0.2);
    EXPECT_TRUE(controller().isGameOver);
    EXPECT_TRUE(controller().isLose);
    EXPECT_FLOAT_EQ(bar(), 0.0f) << "the bar never goes below empty";
}

struct WeakTapCase {
    const char* name;
    float moveToLifeSpeed;
};

class WeakTaps : public TugOfWarTest, public ::testing::WithParamInterface<WeakTapCase> {};

TEST_P(WeakTaps, NeverRaiseTheBar) {
    Stage s;
    s.table["moveToLifeSpeed"] = GetParam().moveToLifeSpeed;
    begin(s);
    pressStart();
    float last = bar();
    for (int i = 0; i < 30; ++i) {
        world->input().queuePointer(ff::PointerAction::Down, {540.0f, 700.0f});
        steps(1);
        EXPECT_LE(bar(), last + 1e-7f) << "tap " << i;
        last = bar();
        world->input().queuePointer(ff::PointerAction::Up, {540.0f, 700.0f});
        steps(1);
    }
    // The loop's checks would also pass on a bar that never moved; this strict one proves the
    // drain kept running.
    EXPECT_LT(bar(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(AtOrBelowTheLoss, WeakTaps,
                         ::testing::Values(WeakTapCase{"AtTheLoss", 0.6f}, WeakTapCase{"Below", 0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TugOfWarTest, AHeldPointerPullsOnceAndEachNewPressPullsAgain) {
    Stage s;
    s.table["moveToDeadSpeed"] = 0.0;  // no drain: only taps move the bar
    begin(s);
    pressStart();
    const float dt = 1.0f / 60.0f;
    // One tap is worth 5.4 / 60 * 0.1 = 0.009 of the bar.
    const float oneTap = (6.0f - 0.6f) * dt * 0.1f;
    world->input().queuePointer(ff::PointerAction::Down, {540.0f, 700.0f});
    // Were the held pointer counted in every frame, 30 frames would add 0.27 instead of 0.009.
    steps(30);
    EXPECT_NEAR(bar(), 0.5f + oneTap, 1e-6f);
    world->input().queuePointer(ff::PointerAction::Up, {540.0f, 700.0f});
    steps(1);
    for (int i = 0; i < 3; ++i) tapOnce();
    // The held press and three new ones make four: 0.5 + 0.036 = 0.536.
    EXPECT_NEAR(bar(), 0.5f + 4.0f * oneTap, 1e-5f);
}

TEST_F(TugOfWarTest, ATimeOutInTheFrameOfAFullBarIsALoss) {
    begin(Stage{});
    presetSave("TugOfWar");
    pressStart();
    // The full bar and the time-out are both in place before the same step, so only the
    // controller's order of checks decides the result.
    setBar(1.0f);
    fivefold::IDC::Instance(*world).isTimeOut = true;
    steps(1);
    EXPECT_TRUE(controller().isLose);
    EXPECT_FALSE(fivefold::IDC::Instance(*world).isTimeOut);
    EXPECT_TRUE(world->findAll("FxConfetti").empty());
    EXPECT_EQ(fivefold::SaveManager::Instance(*world).GetPlayingSceneName(), "TugOfWar");
    // Longer than both the loss's 1.5 s wait and the victory's 3 s, so a wrongly sent win event
    // would have appeared by now.
    advance(3.5);
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(eventValues("Level Win").empty());
}

TEST_F(TugOfWarTest, AFullBarWinsAtOnceAndTheAdWaitsThreeSeconds) {
    begin(Stage{});  // uiShowTimeWhenGameWin is 1 s: the victory ignores it
    presetSave("TugOfWar");
    pressStart();
    setBar(1.0f);
    steps(1);
    ASSERT_TRUE(controller().isGameOver);
    EXPECT_FALSE(controller().isLose);
    EXPECT_EQ(world->findAll("FxConfetti").size(), 1u) << "the victory particle at the win";
    EXPECT_EQ(fivefold::SaveManager::Instance(*world).GetPlayingSceneName(), "GlassBridge");
    EXPECT_EQ(total(), 8);
    EXPECT_FALSE(ui().uIViewDic.at(kTugOfWarView)->isShown());
    // The countdown object is still being removed in the winning frame; the lookup is made one
    // frame later.
    steps(1);
    EXPECT_EQ(world->findObjectOfType<fivefold::TimeManager>(), nullptr);
    // With the extra frame this is about 2.92 s after the win, and the next advance takes it to
    // about 3.07 s, either side of the three-second wait.
    advance(2.9);
    EXPECT_TRUE(eventValues("Level Win").empty());
    advance(0.15);
    EXPECT_EQ(eventValues("Level Win"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
}

TEST_F(TugOfWarTest, ALossWaitsItsOwnTimeBeforeTheAd) {
    Stage s;
    s.countdownTime = 1;
    begin(s);
    presetSave("TugOfWar");
    pressStart();
    // The drain alone would need 5 s, so an end within 3 s can only come from the one-second
    // countdown.
    ASSERT_TRUE(runUntil([&] { return controller().isGameOver; }, 3.0));
    EXPECT_TRUE(controller().isLose) << "the countdown ran out";
    EXPECT_EQ(total(), 8);
    // 1.4 s and then 1.55 s bracket the table's uiShowTimeWhenGameLose of 1.5 s.
    advance(1.4);
    EXPECT_TRUE(eventValues("Level Lose").empty());
    advance(0.15);
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    advance(3.0);
    EXPECT_EQ(total(), 8) << "the pull ends once";
}

TEST_F(TugOfWarTest, TheLosersGoLimpAndFallTheWinnersFreezeAndTheRopeWakes) {
    begin(Stage{});
    pressStart();
    // A full bar makes the enemy team the loser, so its bodies go dynamic while the player's team
    // is frozen.
    setBar(1.0f);
    steps(1);
    for (ff::Animator* a : team(kEnemyTeam).getComponentsInChildren<ff::Animator>()) EXPECT_FALSE(a->enabled());
    for (ff::Collider* c : team(kEnemyTeam).getComponentsInChildren<ff::Collider>()) EXPECT_TRUE(c->enabled());
    for (ff::Rigidbody* b : bodies(kEnemyTeam)) {
        EXPECT_FALSE(b->isKinematic);
        EXPECT_TRUE(b->useGravity);
    }
    for (ff::Animator* a : team(kPlayerTeam).getComponentsInChildren<ff::Animator>()) {
        EXPECT_TRUE(a->enabled());
        EXPECT_EQ(a->speed(), 0.0f);
    }
    for (ff::Collider* c : team(kPlayerTeam).getComponentsInChildren<ff::Collider>()) EXPECT_FALSE(c->enabled());
    for (ff::Rigidbody* b : bodies(kPlayerTeam)) EXPECT_TRUE(b->freezeAll);
    EXPECT_TRUE(world->findObjectOfType<ff::Rope>()->enabled());

    // The body's centre starts near y = 1 and the floor's top is at -4.5, so nothing stops the
    // fall within the half unit checked.
    const float y0 = bodies(kEnemyTeam).front()->transform().position().y;
    advance(0.5);
    EXPECT_LT(bodies(kEnemyTeam).front()->transform().position().y, y0 - 0.5f) << "the losers fall";
}

// About half the losing bodies are pushed toward the gap, each one newton-second harder than
// the one before; the pull did not move here, so a pushed body's velocity is its impulse.
TEST_F(TugOfWarTest, ThePushedBodiesGetTheForceAndOneMoreEach) {
    Stage s;
    // With both speeds at zero the assembly stays put, so the bodies carry no speed from the pull
    // into the measured push.
    s.table["moveToDeadSpeed"] = 0.0;
    s.table["moveToLifeSpeed"] = 0.0;
    s.bodiesPerTeam = 8;
    begin(s);
    pressStart();
    setBar(0.0f);  // the player's team loses: pushed along +z
    steps(1);
    std::vector<float> pushes;
    for (ff::Rigidbody* b : bodies(kPlayerTeam)) {
        EXPECT_NEAR(b->velocity().x, 0.0f, 1e-4f);
        // Gravity acts only on y, so a z speed above this threshold marks a body that was pushed.
        if (std::abs(b->velocity().z) > 1e-3f) pushes.push_back(b->velocity().z);
    }
    // The force check below loops over the pushes and would pass on an empty list, so at least one
    // is required first.
    ASSERT_GT(pushes.size(), 0u);
    ASSERT_LT(pushes.size(), 8u) << "a coin decides each body";
    // The force grows per pushed body, not per body visited: if the first, third and fourth are
    // pushed, they get 4, 5 and 6.
    for (std::size_t i = 0; i < pushes.size(); ++i)
        EXPECT_NEAR(pushes[i], 4.0f + static_cast<float>(i), 1e-4f) << "push " << i;
}

}  // namespace
