// The player runner: the first touch, steering within its limit, the stop pose, and the win
// and lose routines with what they save and send; a round ends only once.
#include "tests/game/games/redlight/redlight_world.h"

#include "game/shell/time_manager.h"

#include <cmath>
#include <set>

namespace {

class PlayerTest : public fftest::RedLightWorld {
protected:
    // A long green light, so the warden never watches unless a test waits for it.
    static Field longGreen() {
        Field field;
        field.table["waitHintTunrForwardTime"] = 60.0;
        return field;
    }
    // Starts the race and spends the first touch, which is not a step.
    void startRunning() {
        pressStart();
        touchDown();
        // Exactly one frame: the same touch would already make the player run in its second.
        steps(1);
        touchUp();
        steps(3);
    }
    // Holds for a turn about the y axis alone, where the quaternion's y is the sine of half the
    // angle: y = 0.2588 gives 30 degrees. The sign is kept, so left and right can be told apart.
    float yawDegrees() const {
        return glm::degrees(2.0f * std::asin(playerObject().transform().localRotation().y));
    }
    std::string poseOf(const ff::GameObject& o) const {
        return o.getComponent<ff::Animator>()->blendTarget();
    }
    // Goes up once when a round ends, won or lost. The tests expect 8 after a round that began at
    // 7, so a result counted twice would show here.
    int total() const { return fivefold::SaveManager::Instance(*world).GetTotalNumberOfPlaygrounds(); }
};

TEST_F(PlayerTest, TheFirstFrameOfTheFirstTouchIsIgnoredAndLaterTouchesActAtOnce) {
    begin(longGreen());
    pressStart();
    const float z0 = playerObject().transform().position().z;
    touchDown();
    steps(1);
    EXPECT_FALSE(warden()->isPlayerMoving);
    EXPECT_FLOAT_EQ(playerObject().transform().position().z, z0);
    // The ignored frame is what uses up the flag, although the finger is still down.
    EXPECT_FALSE(player().isFirstTouch);
    steps(1);
    EXPECT_TRUE(warden()->isPlayerMoving) << "the same touch runs from its second frame";
    EXPECT_GT(playerObject().transform().position().z, z0);
    EXPECT_EQ(poseOf(playerObject()), "Run");

    touchUp();
    steps(3);
    ASSERT_FALSE(warden()->isPlayerMoving);
    const float z1 = playerObject().transform().position().z;
    touchDown();
    steps(1);
    EXPECT_TRUE(warden()->isPlayerMoving) << "a later touch acts from its first frame";
    EXPECT_GT(playerObject().transform().position().z, z1);
}

// The sign of pixelsPerFrame is the side the finger slides to; the test multiplies by it so that
// both sides share the same expected numbers.
struct SteerCase {
    const char* name;
    float pixelsPerFrame;
};

class PlayerSteering : public PlayerTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(PlayerSteering, TheHeadingStopsNearTheAngleLimit) {
    begin(longGreen());
    startRunning();
    touchDown();
    float widest = 0.0f;
    // Ten pixels a frame ask for 2 degrees each, 120 over the loop, so the limit is reached after
    // about 16 frames and the rest show that the heading stays there.
    for (int i = 0; i < 60; ++i) {
        slide(GetParam().pixelsPerFrame);
        steps(1);
        widest = std::max(widest, std::abs(yawDegrees()));
    }
    // About 30 degrees (clamping y alone and normalising gives 30.15), passed by at most one
    // frame's turn (10 px at 0.2 degrees a pixel).
    const float sign = GetParam().pixelsPerFrame > 0.0f ? 1.0f : -1.0f;
    EXPECT_LE(widest, 30.2f + 2.0f);
    // The heading swings between two values. At 32.15 degrees y is cut to sin 15 = 0.2588 while w
    // stays cos 16.075 = 0.9609; normalised, that is 30.15 degrees, and the next 2-degree turn
    // leads back to 32.15.
    EXPECT_NEAR(yawDegrees() * sign, 32.15f, 0.05f) << "slides right turn right";
    EXPECT_GT(playerObject().transform().position().x * sign, 0.0f);
    touchUp();
    steps(3);
    EXPECT_NEAR(yawDegrees(), 0.0f, 1e-4f) << "stopping straightens the runner";
}

INSTANTIATE_TEST_SUITE_P(Sides, PlayerSteering,
                         ::testing::Values(SteerCase{"Right", 10.0f}, SteerCase{"Left", -10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AFingerHeldStillRunsStraightAhead) {
    begin(longGreen());
    startRunning();
    touchDown();
    steps(30);
    EXPECT_NEAR(yawDegrees(), 0.0f, 1e-5f);
    EXPECT_NEAR(playerObject().transform().position().x, 0.0f, 1e-5f);
    // Half a second at speed 6 is 3 units, which ends near z = -19.6. The tolerance is one and a
    // half frames of running, at 0.1 a frame.
    EXPECT_NEAR(playerObject().transform().position().z, -22.6f + 6.0f * 30.0f / 60.0f, 0.15f);
}

TEST_F(PlayerTest, TheStopPoseIsNeverTheLastClip) {
    begin(longGreen());
    startRunning();
    std::set<std::string> shown;
    for (int i = 0; i < 40; ++i) {
        touchDown();
        steps(2);
        touchUp();
        steps(2);
        shown.insert(poseOf(playerObject()));
    }
    // Comparing the whole set checks two things: Stop3 never shows, and both other clips do. Forty
    // stops make it practically certain that an even draw shows each of them.
    EXPECT_EQ(shown, (std::set<std::string>{"Stop1", "Stop2"}));
}

TEST_F(PlayerTest, AStopPoseListOfOneClipAlwaysGivesThatClip) {
    Field field = longGreen();
    // Leaving out the last clip would leave nothing to choose from here, so a list of one has to
    // give its only entry.
    field.table["animationsForStopPose"] = {"Stop3"};
    begin(field);
    startRunning();
    for (int i = 0; i < 5; ++i) {
        touchDown();
        steps(2);
        touchUp();
        steps(2);
        EXPECT_EQ(poseOf(playerObject()), "Stop3");
    }
}

TEST_F(PlayerTest, CrossingTheFinishLineWins) {
    Field field = longGreen();
    field.redlineZ = 3.0f;
    field.withMaker = true;
    field.table["prisonerAINum"] = 2;
    begin(field);
    presetSave("WoodenMan");
    // Kept from before the win, since warden() finds nothing once the component is gone, while the
    // object itself stays in the scene.
    ff::GameObject* wardenObject = &warden()->gameObject();
    startRunning();
    EXPECT_EQ(fivefold::SaveManager::Instance(*world).GetCurrentLevelNumber(), 5);
    EXPECT_EQ(eventValues("Level Start"), std::vector<std::string>{"5,7"});
    EXPECT_EQ(fivefold::UIManager::Instance(*world).textLabelDic.at("Start title")->text, "Run!");

    touchDown();
    ASSERT_TRUE(runUntil([&] { return player().isGameOver; }, 3.0));
    // The new total, the next scene's name and the pose are already in place in the frame that
    // ends the round; only the removals below need one more.
    EXPECT_EQ(total(), 8);
    EXPECT_EQ(fivefold::SaveManager::Instance(*world).GetPlayingSceneName(), "BuckleSugar");
    EXPECT_EQ(poseOf(playerObject()), "Finish Line");
    steps(1);
    EXPECT_EQ(warden(), nullptr);
    EXPECT_NE(wardenObject->getComponent<ff::Animator>(), nullptr) << "its animator stays";
    // runners() also finds disabled components, as the crowd tests do before the start, so an
    // empty list means that they were removed. The two bodies are still found by name.
    EXPECT_TRUE(runners().empty()) << "the AI runners freeze";
    EXPECT_EQ(world->findAll("PrisonerAI").size(), 2u);
    EXPECT_EQ(world->findObjectOfType<fivefold::TimeManager>(), nullptr);

    // Times add up from the win: 0.9 s is before the particle and 1.1 s after it; 2.9 s is before
    // the popup and 3.2 s after it. The popup is due at 3 s, 1 s for the particle plus the table's
    // 2 s.
    advance(0.9);
    EXPECT_TRUE(world->findAll("FxConfetti").empty());
    advance(0.2);
    EXPECT_EQ(world->findAll("FxConfetti").size(), 1u) << "the victory particle after 1 s";
    EXPECT_FALSE(viewShown("View - WoodenMan"));
    advance(1.8);
    EXPECT_TRUE(eventValues("Level Win").empty());
    EXPECT_NE(world->findWithTag("Directional Light"), nullptr);
    advance(0.3);
    EXPECT_EQ(eventValues("Level Win"), std::vector<std::string>{"5,8"})
        << "the popup opens uiShowTimeWhenGameWin after the particle";
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(world->findWithTag("Directional Light"), nullptr);
    EXPECT_TRUE(eventValues("Level Lose").empty());
}

TEST_F(PlayerTest, RunningOutOfTimeLosesButLeavesTheWardenCycling) {
    Field field;
    field.countdownTime = 1;
    field.withMaker = true;
    field.table["prisonerAINum"] = 1;
    field.table["prisonerAIRandomStopTime"] = {0.1, 0.1};
    begin(field);
    presetSave("WoodenMan");
    // The finger is up from here on, so it is the countdown that ends this round and not a player
    // caught moving.
    startRunning();
    ASSERT_TRUE(runUntil([&] { return player().isGameOver; }, 3.0));
    EXPECT_FALSE(fivefold::IDC::Instance(*world).isTimeOut) << "the runner clears the flag";
    EXPECT_EQ(total(), 8);
    // A lost round keeps its own scene as the one to play, where a win moves on to the next.
    EXPECT_EQ(fivefold::SaveManager::Instance(*world).GetPlayingSceneName(), "WoodenMan");
    EXPECT_EQ(poseOf(playerObject()), "Shot Down");
    EXPECT_EQ(world->findAll("FxRay").size(), 1u);
    EXPECT_EQ(world->findAll("FxBlood").size(), 1u);
    steps(1);
    EXPECT_EQ(world->findObjectOfType<fivefold::TimeManager>(), nullptr);
    EXPECT_NE(world->find("Player"), nullptr) << "the player's body is never removed";

    // The table's uiShowTimeWhenGameLose is 1.5 s: the popup has not opened after 1.4 s and has
    // after 1.6 s.
    advance(1.4);
    EXPECT_TRUE(eventValues("Level Lose").empty());
    advance(0.2);
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(world->findAll("FxConfetti").empty());

    // Neither the warden nor the AI runners were stopped by the time-out.
    const std::string before = lights();
    // Each light's wait is 1 s in the base table, so a warden that still cycles changes the lights
    // well within 3 s.
    ASSERT_TRUE(runUntil([&] { return lights() != before; }, 3.0));
    EXPECT_NE(warden(), nullptr);
    EXPECT_EQ(runners().size(), 1u);
}

// Once a result routine has started, a second start of either is ignored.
TEST_F(PlayerTest, ACaughtPlayerAfterATimeOutDoesNotLoseTwice) {
    Field field;
    field.countdownTime = 1;  // runs out 2 s after the start, half a second before the killing
    begin(field);
    presetSave("WoodenMan");
    startRunning();
    touchDown();
    ASSERT_TRUE(runUntil([&] { return player().isGameOver; }, 3.0));
    // Makes sure that the time-out ended the round before the kill phase began; otherwise the test
    // would not reach the second loss it is about.
    ASSERT_FALSE(warden()->isKilling);
    EXPECT_TRUE(warden()->isPlayerMoving) << "the time-out leaves the runner's flag set";

    ASSERT_TRUE(runUntil([&] { return warden() == nullptr; }, 3.0))
        << "the kill phase still runs the death callbacks and stops the warden";
    // Twice the 1.5 s delay of the lose popup, so a second lose routine begun by the kill phase
    // would have sent its events by now.
    advance(3.0);
    EXPECT_EQ(total(), 8);
    EXPECT_EQ(eventValues("Level Lose"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(world->findAll("FxRay").size(), 1u) << "shot once";
}

TEST_F(PlayerTest, ATimeOutAfterTheWinIsIgnored) {
    Field field = longGreen();
    field.redlineZ = 3.0f;
    begin(field);
    presetSave("WoodenMan");
    startRunning();
    touchDown();
    ASSERT_TRUE(runUntil([&] { return player().isGameOver; }, 3.0));
    // Set by hand, as the field's countdown of 600 s would not run out during the test.
    fivefold::IDC::Instance(*world).isTimeOut = true;
    steps(1);
    // The flag is cleared even though the round is over; only the lose routine is held back.
    EXPECT_FALSE(fivefold::IDC::Instance(*world).isTimeOut);
    // Long enough for the win popup at 3 s and for a lose popup at 1.5 s, so a wrongly started
    // loss would show in the events.
    advance(3.5);
    EXPECT_EQ(total(), 8);
    EXPECT_TRUE(eventValues("Level Lose").empty());
    EXPECT_EQ(eventValues("Level Win"), std::vector<std::string>{"5,8"});
    EXPECT_EQ(eventValues("Show Ad Int"), std::vector<std::string>{"5,8"});
    EXPECT_TRUE(world->findAll("FxRay").empty());
}

}  // namespace
