// The animator on a character built in code: when requests take effect, how long blends last
// and what they show, play, speed, disabling and removal, looping, rest poses and missing bones.
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/anim_assets.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "tests/engine/anim/anim_support.h"
#include "tests/support/game_types.h"
#include "tests/support/quiet_log.h"
#include "tests/support/stepping.h"

namespace {

using fftest::controllerFrom;

// Steps a World with a Runner > Hips > Chest hierarchy and compares the animator's queries and the
// bones' transforms with values worked out in frames. The fixture builds a fresh world for each
// test and installs a controller parsed from kStates; a test then makes requests, steps, and reads
// Chest's local position, which shows how much of each state is mixed in. Requests made with
// crossFade wait for a step, while play acts inside the call. The step that starts a state or a
// blend shows it at time 0, so the expected times count the frames after that step.
constexpr double kFrame = 1.0 / 60.0;  // the virtual clock's frame

// A, B and C hold one pose each, so a blend's pose shows its weight; Walk and Fall move.
const char* const kStates = R"({"states": [
    {"name": "A", "length": 1.2, "loop": true,
     "bones": {"Hips/Chest": [{"time": 0, "position": [0, 0, 0]}]}},
    {"name": "B", "length": 0.5, "loop": true,
     "bones": {"Hips/Chest": [{"time": 0, "position": [1, 0, 0]}]}},
    {"name": "C", "length": 2.0,
     "bones": {"Hips/Chest": [{"time": 0, "position": [0, 1, 0]}]}},
    {"name": "Walk", "length": 1.0, "loop": true, "interpolation": "linear",
     "bones": {"Hips/Chest": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.5, "position": [0, 0, 5]}],
               "Hips": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 0.5, "rotation": [0, 90, 0]}]}},
    {"name": "Fall", "length": 0.5, "interpolation": "linear",
     "bones": {"Hips/Chest": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.5, "position": [0, -1, 0]}]}}]})";

// Lets a statement run between two member initialisers: the fixture's reference member is bound to
// the returned component, and quietLog has run before that component is added.
ff::Animator& quietAnimator(ff::GameObject& o) {
    fftest::quietLog();
    return o.addComponent<ff::Animator>();
}

// Takes a position in the log, such as the `next` value of an earlier log::since call, and counts
// the lines from there whose level is exactly Warning. Lines of other levels do not count.
std::size_t warningsSince(std::uint64_t mark) {
    std::size_t n = 0;
    for (const ff::log::Line& line : ff::log::since(mark).lines)
        if (line.level == ff::log::Level::Warning) ++n;
    return n;
}

// The members are initialised in the order they are declared, and each one below the world uses
// one above it, so the order must stay: world, root, hips, chest, animator. The constructor's body
// runs last, when the bones already exist for the controller to find.
class AnimAnimator : public ::testing::Test {
protected:
    // No file name is passed, so the controller carries the helper's default, test.json, which the
    // unknown-state message is later expected to quote.
    AnimAnimator() { animator.setController(controllerFrom(kStates)); }

    // Steps until the blend ends; the scaled time it took from now.
    double stepUntilBlendEnds(int limit = 1000) {
        // Counting starts at the call, so callers add the frames their blend has already run. With
        // no blend running the loop is skipped and the result is 0.
        const ff::Ticks from = world.time().scaledTime;
        // The limit keeps a blend that never ends from hanging the test: 1000 frames come to about
        // 16.7 s, far from the 0.3 s the callers expect, so their comparison fails instead.
        for (int i = 0; i < limit && animator.isBlending(); ++i) {
            // Fixes the source state as A, so this helper suits only blends that leave A.
            EXPECT_EQ(animator.currentState(), "A") << "the left state stays current";
            world.step();
        }
        return ff::ticksToSeconds(world.time().scaledTime - from);
    }
    // Returns a reference, so a test that compares a pose before and after some steps has to copy
    // it into a glm::vec3 first.
    const glm::vec3& chestAt() const { return chest.transform().localPosition(); }

    ff::World world{{}, fftest::typesOf(ff::registerAnimation)};
    ff::GameObject& root = world.createObject("Runner");
    ff::GameObject& hips = world.createObject("Hips", &root);
    ff::GameObject& chest = world.createObject("Chest", &hips);
    ff::Animator& animator = quietAnimator(root);
};

TEST_F(AnimAnimator, StartsInItsFirstStateWhichShowsItsStartAtTheFirstStep) {
    EXPECT_EQ(animator.currentState(), "A");
    EXPECT_DOUBLE_EQ(animator.currentLength(), 1.2);
    EXPECT_EQ(animator.normalizedTime(), 0.0);
    EXPECT_FALSE(animator.isBlending());
    EXPECT_EQ(animator.blendTarget(), "");
    // The first step shows the state at time 0 and does not advance it. The six steps that follow
    // move it 6/60 s, which is 0.1 / 1.2 = 0.0833 of A's length.
    world.step();
    EXPECT_EQ(animator.normalizedTime(), 0.0);
    fftest::steps(world, 6);
    EXPECT_NEAR(animator.normalizedTime(), 6 * kFrame / 1.2, 1e-12);
}

// One subscriber makes the request in the routine phase and reads the animator straight away; a
// second reads it after the late step of the same frame. The two snapshots show that the request
// changed nothing at first and had become a running blend by the end of that frame.
TEST_F(AnimAnimator, ACrossFadeRequestedInAFrameTakesEffectAtThatFramesAnimationStep) {
    fftest::steps(world, 3);
    struct {
        std::string state, target;
        double length = 0.0;
        bool blending = true;
    } rightAfter, atLateStep;
    bool requested = false;
    world.phases().routines.subscribe([&] {
        // exchange returns the old value, so the first call gets past this line and later frames
        // return early. Without it the request would be repeated in each frame.
        if (std::exchange(requested, true)) return;
        animator.crossFade("B", 0.25f);
        rightAfter = {animator.currentState(), animator.blendTarget(), animator.currentLength(),
                      animator.isBlending()};
    });
    world.phases().afterLateStep.subscribe([&] {
        // An empty state name marks the snapshot as not taken yet. That works because the animator
        // has a controller here, so currentState is not empty once it has been stored.
        if (atLateStep.state.empty())
            atLateStep = {animator.currentState(), animator.blendTarget(), animator.currentLength(),
                          animator.isBlending()};
    });
    world.step();
    EXPECT_EQ(rightAfter.state, "A");
    EXPECT_DOUBLE_EQ(rightAfter.length, 1.2);
    EXPECT_FALSE(rightAfter.blending);
    EXPECT_EQ(atLateStep.state, "A");
    EXPECT_TRUE(atLateStep.blending);
    EXPECT_EQ(atLateStep.target, "B");
    EXPECT_EQ(chestAt().x, 0.0f) << "the blend starts with all of the source showing";

    // 0.25 of A's 1.2 s (not of B's 0.5 s) on the virtual clock.
    fftest::steps(world, 9);
    // 0.25 of 1.2 s is 0.3 s, or 18 frames, so 9 frames give a weight of 0.5. A holds x = 0 and B
    // holds x = 1, which makes x the weight itself.
    EXPECT_NEAR(chestAt().x, 0.5f, 1e-5f) << "half way, half of B";
    EXPECT_NEAR(stepUntilBlendEnds() + 9 * kFrame, 0.3, 1e-9);
    EXPECT_EQ(animator.currentState(), "B");
    EXPECT_EQ(chestAt(), glm::vec3(1, 0, 0));
    // B's own time runs during the blend: it has played 0.3 s of its 0.5 s, which is 0.6, when it
    // becomes the current state.
    EXPECT_NEAR(animator.normalizedTime(), 0.3 / 0.5, 1e-9) << "B played from its start";
}

TEST_F(AnimAnimator, ALaterRequestBeforeTheStepReplacesAnEarlierOne) {
    animator.crossFade("B", 0.5f);
    animator.crossFade("C", 0.25f);
    world.step();
    EXPECT_EQ(animator.blendTarget(), "C");
    // The duration shows which request won: 0.25 of A's 1.2 s is 0.3 s, while the replaced request
    // for B would have taken 0.6 s.
    EXPECT_NEAR(stepUntilBlendEnds(), 0.3, 1e-9);
    EXPECT_EQ(animator.currentState(), "C");

    // The last request wins even when it asks for nothing to change.
    animator.crossFade("A", 0.5f);
    // C is already current, so this request starts nothing, yet it still displaces the pending one
    // for A. If it were dropped before replacing that one, the next step would begin a blend to A.
    animator.crossFade("C", 0.5f);
    world.step();
    EXPECT_FALSE(animator.isBlending());
    EXPECT_EQ(animator.currentState(), "C");
}

TEST_F(AnimAnimator, RequestsForTheCurrentStateOrTheRunningBlendsTargetAreIgnored) {
    fftest::steps(world, 10);
    const double before = animator.normalizedTime();
    animator.crossFade("A", 0.5f);
    world.step();
    EXPECT_FALSE(animator.isBlending());
    EXPECT_NEAR(animator.normalizedTime(), before + kFrame / 1.2, 1e-12) << "A was not restarted";

    animator.crossFade("B", 0.25f);  // 0.3 s
    // The first of the seven steps starts the blend at weight 0 and the other six advance it,
    // which is why 6 frames are added to the remaining time below.
    fftest::steps(world, 7);
    animator.crossFade("B", 1.0f);  // would be 1.2 s
    EXPECT_NEAR(stepUntilBlendEnds() + 6 * kFrame, 0.3, 1e-9);
    EXPECT_EQ(animator.currentState(), "B");
}

// Runs a second cross-fade into a half-finished one. Chest's x carries B's share and its y carries
// C's, so the two blends can be told apart in one position.
TEST_F(AnimAnimator, ARequestDuringABlendStartsFromTheShownPoseAndMeasuresAgainstTheCurrentState) {
    animator.crossFade("B", 0.5f);  // 0.6 s: 36 frames
    world.step();
    fftest::steps(world, 12);
    EXPECT_NEAR(chestAt().x, 12.0f / 36.0f, 1e-5f);
    animator.crossFade("C", 0.25f);  // 0.25 of A (still current): 0.3 s, 18 frames
    // This step still advances the old blend by one frame, from 12/36 to 13/36, before its pose is
    // held as the new blend's source.
    world.step();
    EXPECT_EQ(animator.currentState(), "A");
    EXPECT_EQ(animator.blendTarget(), "C");
    const float held = 13.0f / 36.0f;  // the old blend's weight when the new one began
    EXPECT_NEAR(chestAt().x, held, 1e-5f);
    // Nine of the 18 frames give a weight of 0.5, so x is 13/72, about 0.181. Had the old blend
    // kept running to 22/36, x would be about 0.306.
    fftest::steps(world, 9);
    // Half way: half of C, half of the pose held from the old blend (which would be at 22/36).
    EXPECT_NEAR(chestAt().x, held / 2.0f, 1e-5f);
    EXPECT_NEAR(chestAt().y, 0.5f, 1e-5f);
    EXPECT_NEAR(stepUntilBlendEnds() + 9 * kFrame, 0.3, 1e-9);
    EXPECT_EQ(animator.currentState(), "C");
    EXPECT_EQ(chestAt(), glm::vec3(0, 1, 0));
}

TEST_F(AnimAnimator, PlayStartsAStateAtOnceAndEndsAnyCrossFade) {
    animator.crossFade("B", 0.5f);
    world.step();
    fftest::steps(world, 5);
    ASSERT_TRUE(animator.isBlending());
    // The checks that follow come before any step: play has switched the state, reset its time and
    // ended the blend by the time it returns.
    animator.play("Walk");
    EXPECT_EQ(animator.currentState(), "Walk");
    EXPECT_EQ(animator.normalizedTime(), 0.0);
    EXPECT_FALSE(animator.isBlending());
    EXPECT_EQ(animator.blendTarget(), "");
    world.step();
    EXPECT_EQ(chestAt(), glm::vec3(0, 0, 0));
    world.step();
    // Walk moves z from 0 to 5 in 0.5 s, which is 10 units a second, so one frame after the start
    // z is 10/60, about 0.167.
    EXPECT_NEAR(chestAt().z, 10.0 * kFrame, 1e-5);

    // Playing the current state restarts it; a request made before play is dropped.
    fftest::steps(world, 5);
    animator.crossFade("B", 0.5f);
    animator.play("Walk");
    world.step();
    EXPECT_FALSE(animator.isBlending());
    EXPECT_EQ(animator.normalizedTime(), 0.0);
    EXPECT_EQ(chestAt(), glm::vec3(0, 0, 0));
}

TEST_F(AnimAnimator, TimeIsScaledGameTimeTimesSpeedAndSpeedZeroFreezesTimeAndPose) {
    const struct {
        float timeScale, speed;
        double normalized;  // of Walk (1 s) after 12 frames
    } cases[] = {
        {1.0f, 1.0f, 0.2}, {1.0f, 2.0f, 0.4}, {0.5f, 2.0f, 0.2},
        {0.0f, 1.0f, 0.0}, {1.0f, 0.0f, 0.0},
    };
    // Scale and speed go back to 1 before play and the step that shows the start, so a row's
    // values apply to the 12 counted frames only. Twelve frames are 0.2 s: speed 2 makes that 0.4,
    // and a time scale of 0.5 with speed 2 makes it 0.2 again.
    for (const auto& c : cases) {
        world.setTimeScale(1.0f);
        animator.setSpeed(1.0f);
        animator.play("Walk");
        world.step();
        world.setTimeScale(c.timeScale);
        animator.setSpeed(c.speed);
        fftest::steps(world, 12);
        EXPECT_NEAR(animator.normalizedTime(), c.normalized, 1e-9)
            << "time scale " << c.timeScale << ", speed " << c.speed;
    }

    // Frozen in the middle of a blend: neither the states nor the blend move on.
    world.setTimeScale(1.0f);
    animator.setSpeed(1.0f);
    fftest::steps(world, 10);
    // Walk lasts 1 s, so this blend lasts 1 s too. After four steps it is at 3/60, well away from
    // both ends when the speed drops to 0.
    animator.crossFade("Fall", 1.0f);
    fftest::steps(world, 4);
    animator.setSpeed(0.0f);
    // The pose is recorded after a step at speed 0, so the comparison below covers frozen frames
    // only. The 100 steps that follow last about 1.67 s, enough to finish the 1 s blend if time
    // still moved.
    world.step();
    const glm::vec3 pose = chestAt();
    const double walk = animator.normalizedTime();
    fftest::steps(world, 100);
    EXPECT_TRUE(animator.isBlending());
    EXPECT_EQ(chestAt(), pose);
    EXPECT_EQ(animator.normalizedTime(), walk);

    EXPECT_THROW(animator.setSpeed(-1.0f), std::invalid_argument);
    EXPECT_THROW(animator.setSpeed(std::numeric_limits<float>::infinity()), std::invalid_argument);
}

TEST_F(AnimAnimator, AStoppedAnimatorKeepsItsPoseAndTimeUntilItRunsAgain) {
    const struct {
        const char* how;
        std::function<void(bool)> run;
    } ways[] = {
        {"component disabled", [&](bool on) { animator.setEnabled(on); }},
        {"object deactivated", [&](bool on) { root.setActive(on); }},
    };
    for (const auto& way : ways) {
        animator.play("Walk");
        fftest::steps(world, 10);
        const glm::vec3 pose = chestAt();
        // Walk turns Hips while it moves Chest, so a position and a rotation are both copied here
        // to be compared after the stop.
        const glm::quat turn = hips.transform().localRotation();
        const double time = animator.normalizedTime();
        way.run(false);
        fftest::steps(world, 20);
        EXPECT_EQ(chestAt(), pose) << way.how;
        EXPECT_EQ(hips.transform().localRotation(), turn) << way.how;
        EXPECT_EQ(animator.normalizedTime(), time) << way.how;
        way.run(true);
        world.step();
        // Only one frame is added after resuming. The 20 frames that passed while the animator was
        // stopped are not caught up.
        EXPECT_NEAR(animator.normalizedTime(), time + kFrame, 1e-12) << way.how;
    }
}

TEST_F(AnimAnimator, RemovingTheAnimatorLeavesThePoseItShowed) {
    animator.play("Walk");
    fftest::steps(world, 10);
    const glm::vec3 pose = chestAt();
    const ff::Ref<ff::Animator> ref(animator);
    // Destroys the component alone. The object and its bones live on, so Chest's position can
    // still be read afterwards and must be the one last shown.
    world.destroy(animator);
    fftest::steps(world, 10);
    EXPECT_FALSE(ref);
    EXPECT_EQ(chestAt(), pose);

    // Removed at once inside the animation phase, after that phase's callbacks were gathered.
    ff::GameObject& other = world.createObject("Other");
    world.createObject("Hips", &other);
    bool removed = false;
    // Destroys the object, with its animator and its child, on the first call only. The steps
    // after that must run without touching the removed animator, and the object can no longer be
    // found by name.
    world.phases().beforeLateStep.subscribe([&] {
        if (!std::exchange(removed, true)) world.destroyImmediate(other);
    });
    ff::Animator& second = other.addComponent<ff::Animator>();
    second.setController(controllerFrom(kStates));
    second.play("Walk");
    fftest::steps(world, 3);
    EXPECT_TRUE(removed);
    EXPECT_EQ(world.find("Other"), nullptr);
}

// normalizedTime and progress differ for a looping state: Walk after 90 frames reads 1.5 and 0.5,
// because the first keeps counting passes. Fall lasts 0.5 s, so 45 frames (0.75 s) would be 1.5,
// but both values stop at 1.
TEST_F(AnimAnimator, LoopingStatesWrapAndOthersHoldTheirEnd) {
    const struct {
        const char* state;
        int frames;  // after the step that shows the start
        double normalized, progress;
        glm::vec3 chest;
    } cases[] = {
        {"Walk", 90, 1.5, 0.5, {0, 0, 5}},
        {"Walk", 120, 2.0, 0.0, {0, 0, 0}},
        {"Fall", 15, 0.5, 0.5, {0, -0.5f, 0}},
        {"Fall", 45, 1.0, 1.0, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        animator.play(c.state);
        world.step();
        fftest::steps(world, c.frames);
        EXPECT_NEAR(animator.normalizedTime(), c.normalized, 1e-9) << c.state << " " << c.frames;
        // At the end of Walk's second pass progress must be 0. The tolerance does not reach across
        // the wrap, so a time just short of 2.0, with progress near 1, would fail.
        EXPECT_NEAR(animator.progress(), c.progress, 1e-9) << c.state << " " << c.frames;
        EXPECT_NEAR(glm::distance(chestAt(), c.chest), 0.0f, 1e-4f) << c.state << " " << c.frames;
    }
}

TEST_F(AnimAnimator, ChannelsAStateDoesNotKeyShowTheRestPose) {
    // Chest leaves the origin before the controller is set, so its rest position differs from zero
    // and from Move's key. Turn keys no position for Chest and must bring back y = 0.5.
    chest.transform().setLocalPosition({0, 0.5f, 0});
    chest.transform().setLocalRotation(fftest::euler(20, 0, 0));
    const glm::quat lean = chest.transform().localRotation();
    animator.setController(controllerFrom(R"({"states": [
        {"name": "Move", "length": 1, "bones": {"Hips/Chest": [{"time": 0, "position": [3, 0, 0]}]}},
        {"name": "Turn", "length": 1, "bones": {"Hips": [{"time": 0, "rotation": [0, 45, 0]}]}}]})"));
    world.step();
    EXPECT_EQ(chestAt(), glm::vec3(3, 0, 0));
    animator.play("Turn");
    world.step();
    EXPECT_EQ(chestAt(), glm::vec3(0, 0.5f, 0));
    EXPECT_LT(fftest::degreesBetween(hips.transform().localRotation(), fftest::euler(0, 45, 0)),
              1e-3f);
    // Compared exactly, unlike the Hips rotation above, since a value that is never written cannot
    // pick up rounding.
    EXPECT_EQ(chest.transform().localRotation(), lean) << "no state keys it, so it is not written";
}

TEST_F(AnimAnimator, BonesMissingBelowTheObjectAreSkippedWithOneWarningPerLoad) {
    const char* text = R"({"states": [{"name": "Flap", "length": 1, "bones": {
        "Hips/Tail": [{"time": 0, "rotation": [0, 10, 0]}],
        "Wing": [{"time": 0, "rotation": [0, 10, 0]}],
        "Hips/Chest": [{"time": 0, "position": [2, 0, 0]}]}}]})";
    // Taken before the load, because the warning is logged by setController itself and not by a
    // later step.
    const std::uint64_t mark = ff::log::since(0).next;
    animator.setController(controllerFrom(text, "flap.json"));
    // An ASSERT, because the next line takes the last log line and calling back() on an empty list
    // is undefined.
    ASSERT_EQ(warningsSince(mark), 1u);
    const std::string warning = ff::log::since(mark).lines.back().text;
    for (const char* part : {"'Runner'", "flap.json", "Hips/Tail", "Wing"})
        EXPECT_NE(warning.find(part), std::string::npos) << part << " in: " << warning;
    EXPECT_EQ(warning.find("Hips/Chest"), std::string::npos) << warning;
    // Neither further steps nor the missing bones get in the way of the bone that was found: the
    // warning is not repeated and Chest still moves to its key.
    fftest::steps(world, 30);
    EXPECT_EQ(warningsSince(mark), 1u);
    EXPECT_EQ(chestAt(), glm::vec3(2, 0, 0));

    // The count runs from the same mark, so a second load of the same text brings the total to 2.
    animator.setController(controllerFrom(text, "flap.json"));
    EXPECT_EQ(warningsSince(mark), 2u);
}

TEST_F(AnimAnimator, StatesAreLookedUpByNameAndUnknownOnesAreRejected) {
    EXPECT_TRUE(animator.hasState("Fall"));
    // Names are matched with their case.
    EXPECT_FALSE(animator.hasState("fall"));
    EXPECT_DOUBLE_EQ(animator.stateLength("B"), 0.5);
    try {
        animator.play("Jump");
        ADD_FAILURE() << "played an unknown state";
    } catch (const std::invalid_argument& e) {
        // The whole text is compared: the object's name, the state asked for, the controller's
        // file, and the states in the order the file lists them.
        EXPECT_STREQ(e.what(),
                     "Animator on 'Runner': no state \"Jump\" in test.json (states: A, B, C, "
                     "Walk, Fall)");
    }
    EXPECT_THROW(animator.crossFade("Jump", 0.5f), std::invalid_argument);
    EXPECT_THROW(animator.stateLength("Jump"), std::invalid_argument);
    EXPECT_THROW(animator.crossFade("B", -0.1f), std::invalid_argument);
    EXPECT_THROW(animator.crossFade("B", std::nanf("")), std::invalid_argument);
    // None of the rejected calls above left a request or a change of state behind.
    EXPECT_EQ(animator.currentState(), "A");

    // Without a controller there is nothing to play; queries answer "nothing".
    animator.setController(nullptr);
    // With no controller, play and crossFade do nothing and do not throw, although a name missing
    // from a loaded controller does throw.
    animator.play("A");
    animator.crossFade("A", 0.5f);
    fftest::steps(world, 2);
    EXPECT_EQ(animator.currentState(), "");
    EXPECT_EQ(animator.normalizedTime(), 0.0);
    EXPECT_FALSE(animator.hasState("A"));
}

}  // namespace
