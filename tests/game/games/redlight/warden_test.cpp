// The warden: the light cycle's images and timing, kill mode over the red light, the yellow
// that follows it and the turn-away, and which AI runners its kill test catches.
#include "tests/game/games/redlight/redlight_world.h"

#include "engine/particles/particle_emitter.h"

#include <cmath>

namespace {

using fivefold::Klutz::KlutzPrisonerAI;

class WardenTest : public fftest::RedLightWorld {
protected:
    struct Change {
        float at;
        std::string lights;
        bool killing;
    };
    // Frame by frame for `seconds`, every change of the lights or of kill mode.
    std::vector<Change> watch(double seconds) {
        std::vector<Change> out{{scaledTime(), lights(), warden()->isKilling}};
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            steps(1);
            const Change now{scaledTime(), lights(), warden()->isKilling};
            if (now.lights != out.back().lights || now.killing != out.back().killing)
                out.push_back(now);
        }
        return out;
    }
};

TEST_F(WardenTest, AtSceneStartGreenIsLitAndTheCycleStandsStillAtTimeScaleZero) {
    begin({});
    EXPECT_EQ(lights(), "G--");
    EXPECT_EQ(light("Yellow Light"), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    advance(5.0);
    EXPECT_EQ(lights(), "G--") << "waits are in scaled time";
    EXPECT_TRUE(logged("KlutzWardenAI马上要转身了!!!").empty());

    pressStart();
    EXPECT_TRUE(runUntil([&] { return lights() == "-Y-"; }, 1.5))
        << "the start button sets the time scale to 1 and the cycle goes on";
}

TEST_F(WardenTest, OneCycleAtTimeScaleOne) {
    Field field;
    field.holdTimeAtZero = false;
    begin(field);
    const std::vector<Change> changes = watch(6.5);
    // Green 1 s, yellow 1 s, red: the grace time is a fifth of Idle (0.5 s), killing 1 s under
    // red and 1 s under yellow, then the whole turn-away (EnemyTurnForward's 1.5 s).
    const std::vector<std::pair<std::string, bool>> expected{
        {"G--", false}, {"-Y-", false}, {"--R", false}, {"--R", true},
        {"-Y-", true},  {"G--", false}};
    const std::vector<float> offsets{0.0f, 1.0f, 2.0f, 2.5f, 3.5f, 6.0f};
    ASSERT_EQ(changes.size(), expected.size());
    const float t0 = changes.front().at;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes[i].lights, expected[i].first);
        EXPECT_EQ(changes[i].killing, expected[i].second);
        EXPECT_NEAR(changes[i].at - t0, offsets[i], 1.5f / 60.0f);
    }
    EXPECT_EQ(logged("KlutzWardenAI马上要转身了!!!").size(), 1u);
    EXPECT_EQ(logged("KlutzWardenAI转身了!!!").size(), 1u);
    EXPECT_EQ(logged("开始屠杀").size(), 1u);
}

struct RunnerCase {
    const char* name;
    float stopDelay;
    bool caught;
};

class WardenCatchesRunners : public WardenTest,
                             public ::testing::WithParamInterface<RunnerCase> {};

TEST_P(WardenCatchesRunners, ARunnerStillMovingAfterTheGraceTimeIsShot) {
    Field field;
    field.withMaker = true;
    field.table["prisonerAINum"] = 1;
    field.table["prisonerAIRandomStopTime"] = {GetParam().stopDelay, GetParam().stopDelay};
    begin(field);
    pressStart();
    ASSERT_EQ(warden()->klutzPrisonerAIs.size(), 1u);
    KlutzPrisonerAI* runner = runners().front();
    ASSERT_TRUE(runner->isMoving) << "enabled by the start routine, it runs";
    const ff::Ref<ff::GameObject> body(runner->gameObject());
    const std::string name = body->name();

    ASSERT_TRUE(runUntil([&] { return warden()->isKilling; }, 5.0));
    steps(3);  // the first physics steps of kill mode
    const std::vector<std::string> lost = logged(name + "输了");
    if (!GetParam().caught) {
        EXPECT_TRUE(lost.empty());
        ASSERT_EQ(warden()->klutzPrisonerAIs.size(), 1u);
        EXPECT_FALSE(warden()->klutzPrisonerAIs.front()->isMoving);
        ASSERT_TRUE(runUntil([&] { return !warden()->isKilling; }, 5.0));
        EXPECT_TRUE(logged(name + "输了").empty()) << "a stopped runner survives the whole kill phase";
        EXPECT_TRUE(warden()->klutzPrisonerAIs.front()->isMoving) << "the new green restarts it";
        return;
    }
    EXPECT_EQ(lost.size(), 1u);
    EXPECT_TRUE(warden()->klutzPrisonerAIs.empty());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->getComponent<KlutzPrisonerAI>(), nullptr);
    EXPECT_EQ(body->getComponent<ff::Animator>()->blendTarget(), "Shot Down");
    // The ray leaves the gun towards the body; the blood shows at the body.
    ASSERT_EQ(world->findAll("FxRay").size(), 1u);
    ASSERT_EQ(world->findAll("FxBlood").size(), 1u);
    const ff::Transform& ray = world->find("FxRay")->transform();
    const glm::vec3 target = body->transform().position();
    EXPECT_LT(glm::distance(ray.position(), glm::vec3(0.0f, 3.0f, 60.0f)), 1e-4f);
    EXPECT_LT(glm::distance(ray.forward(), glm::normalize(target - ray.position())), 1e-4f);
    EXPECT_LT(glm::distance(world->find("FxBlood")->transform().position(), target), 1e-4f);
    EXPECT_TRUE(world->find("Beam")->getComponent<ff::ParticleEmitter>()->isPlaying());
    // The body goes between prisonerAIDestroyTime's 2 and 3 seconds after the shot.
    advance(1.9);
    EXPECT_TRUE(body);
    advance(1.2);
    EXPECT_FALSE(body);
}

INSTANTIATE_TEST_SUITE_P(StopDelays, WardenCatchesRunners,
                         ::testing::Values(RunnerCase{"StopsBeforeTheGraceTime", 0.2f, false},
                                           RunnerCase{"StopsAfterTheGraceTime", 1.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// When in the cycle the player starts to touch the screen, and whether the warden catches it.
struct TouchCase {
    const char* name;
    double afterKillStart;  // seconds after kill mode begins; < 0: at the new green light
    bool caught;
};

class WardenWatchesThePlayer : public WardenTest,
                               public ::testing::WithParamInterface<TouchCase> {};

TEST_P(WardenWatchesThePlayer, KillModeCoversRedTheYellowAfterItAndTheTurnAway) {
    begin({});
    pressStart();
    touchDown();  // the first touch is not a step
    steps(1);
    touchUp();
    steps(2);
    ASSERT_FALSE(warden()->isPlayerMoving);
    ASSERT_TRUE(runUntil([&] { return warden()->isKilling; }, 5.0));
    if (GetParam().afterKillStart < 0.0)
        ASSERT_TRUE(runUntil([&] { return !warden()->isKilling; }, 5.0));
    else
        advance(GetParam().afterKillStart);
    const std::string lit = lights();
    touchDown();
    steps(4);
    EXPECT_EQ(player().isGameOver, GetParam().caught) << "lights " << lit;
    if (GetParam().caught) {
        steps(1);
        EXPECT_EQ(warden(), nullptr) << "the caught player stops the warden";
        EXPECT_EQ(lights(), lit) << "the lights stay as they were";
        EXPECT_EQ(playerObject().getComponent<ff::Animator>()->blendTarget(), "Shot Down");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Phases, WardenWatchesThePlayer,
    ::testing::Values(TouchCase{"UnderRed", 0.5, true}, TouchCase{"UnderTheYellowAfterRed", 1.5, true},
                      TouchCase{"DuringTheTurnAway", 2.7, true},
                      TouchCase{"AtTheNewGreen", -1.0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
