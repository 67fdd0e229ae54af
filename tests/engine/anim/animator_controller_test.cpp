// Controller tracks: what a file declares, and the values tracks give at and between their
// keys, held at the ends of states that do not loop and wrapped in states that do.
#include "engine/anim/animator_controller.h"

#include <gtest/gtest.h>

#include "tests/engine/anim/anim_support.h"

namespace {

using fftest::controllerFrom;

// One track of one state, keyed on x only.
struct Track {
    std::shared_ptr<const ff::AnimatorController> controller;
    const ff::AnimState& state() const { return controller->states.front(); }
    float at(double seconds) const {
        return ff::sampleKeys(state().tracks.front().position, seconds, state()).x;
    }
};

Track track(const std::string& stateFields, const std::string& keys) {
    return Track{controllerFrom(R"({"states": [{"name": "S", )" + stateFields +
                                R"(, "bones": {"Hips": [)" + keys + "]}}]}")};
}

TEST(AnimSampling, LinearKeysGiveTheirValuesAtTheirTimesAndStraightLinesBetween) {
    const Track t = track(R"("length": 2, "interpolation": "linear")",
                          R"({"time": 0.5, "position": [2, 0, 0]},
                             {"time": 1.0, "position": [4, 0, 0]},
                             {"time": 1.5, "position": [1, 0, 0]})");
    const struct {
        double time;
        float value;
    } cases[] = {
        {0.0, 2.0f},  // before the first key: held
        {0.5, 2.0f},  {0.75, 3.0f}, {1.0, 4.0f},
        {1.25, 2.5f}, {1.5, 1.0f},  {2.0, 1.0f},  // after the last key: held
        {9.0, 1.0f},                              // past the end of a state that does not loop
    };
    for (const auto& c : cases) EXPECT_NEAR(t.at(c.time), c.value, 1e-5f) << "at " << c.time;
}

TEST(AnimSampling, SmoothKeysEaseIntoTheEndsOfAStateThatDoesNotLoop) {
    const Track t = track(R"("length": 1)", R"({"time": 0, "position": [0, 0, 0]},
                                               {"time": 1, "position": [8, 0, 0]})");
    // Zero tangents at both ends: the smoothstep curve 3u² - 2u³.
    EXPECT_NEAR(t.at(0.0), 0.0f, 1e-5f);
    EXPECT_NEAR(t.at(0.25), 8.0f * 0.15625f, 1e-4f);
    EXPECT_NEAR(t.at(0.5), 4.0f, 1e-4f);
    EXPECT_NEAR(t.at(0.75), 8.0f * 0.84375f, 1e-4f);
    EXPECT_NEAR(t.at(1.0), 8.0f, 1e-5f);
}

TEST(AnimSampling, SmoothKeysKeepMovingThroughInnerKeys) {
    // Evenly rising keys: the inner key's tangent is the slope, so the curve does not stop.
    const Track t = track(R"("length": 2)", R"({"time": 0, "position": [0, 0, 0]},
                                               {"time": 1, "position": [1, 0, 0]},
                                               {"time": 2, "position": [2, 0, 0]})");
    EXPECT_NEAR(t.at(1.0), 1.0f, 1e-5f);
    const float slope = (t.at(1.001) - t.at(0.999)) / 0.002f;
    EXPECT_NEAR(slope, 1.0f, 1e-2f);
    EXPECT_LT(t.at(0.5), 0.5f);  // eases out of the held start
    EXPECT_GT(t.at(1.5), 1.5f);  // and into the held end
}

TEST(AnimSampling, ALoopingTrackWrapsFromItsLastKeyToItsFirst) {
    const Track linear = track(R"("length": 1, "loop": true, "interpolation": "linear")",
                               R"({"time": 0.1, "position": [0, 0, 0]},
                                  {"time": 0.6, "position": [10, 0, 0]})");
    // From 0.6 to 1.1 (the first key again, one length later) the value falls from 10 to 0.
    EXPECT_NEAR(linear.at(0.85), 5.0f, 1e-4f);
    EXPECT_NEAR(linear.at(0.0), 2.0f, 1e-4f);
    EXPECT_NEAR(linear.at(1.0), 2.0f, 1e-4f);
    EXPECT_NEAR(linear.at(3.85), 5.0f, 1e-4f);  // any later pass is the same
    EXPECT_NEAR(linear.at(0.35), 5.0f, 1e-4f);

    // Smooth: no jump and no kink where the state's time wraps.
    const Track smooth = track(R"("length": 1, "loop": true)",
                               R"({"time": 0.0, "position": [0, 0, 0]},
                                  {"time": 0.3, "position": [6, 0, 0]},
                                  {"time": 0.7, "position": [2, 0, 0]})");
    const double e = 1e-4;
    EXPECT_NEAR(smooth.at(1.0 - e), smooth.at(1.0), 1e-3f);
    EXPECT_NEAR(smooth.at(1.0), smooth.at(0.0), 1e-5f);
    const float slopeBefore = (smooth.at(1.0) - smooth.at(1.0 - e)) / static_cast<float>(e);
    const float slopeAfter = (smooth.at(1.0 + e) - smooth.at(1.0)) / static_cast<float>(e);
    EXPECT_NEAR(slopeBefore, slopeAfter, 0.05f);
    EXPECT_NEAR(slopeAfter, (6.0f - 2.0f) / 0.6f, 0.05f);  // the neighbours' slope across the wrap
}

TEST(AnimSampling, AStateSetsOnlyTheChannelsItKeys) {
    const auto controller = controllerFrom(R"({"states": [
        {"name": "Wave", "length": 1, "interpolation": "linear", "bones": {
            "Hips/Chest": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, 90, 0]}],
            "Hips": [{"time": 0, "position": [0, 1, 0]}]}},
        {"name": "Rest", "length": 1}]})");
    ASSERT_EQ(controller->bones.size(), 2u);
    const std::size_t hips = controller->bones[0].path == "Hips" ? 0 : 1;
    const std::size_t chest = 1 - hips;
    EXPECT_EQ(controller->bones[chest].path, "Hips/Chest");
    EXPECT_TRUE(controller->bones[chest].rotation);
    EXPECT_FALSE(controller->bones[chest].position);
    EXPECT_TRUE(controller->bones[hips].position);
    EXPECT_FALSE(controller->bones[hips].rotation);

    const ff::BonePose untouched{{7, 7, 7}, fftest::euler(10, 0, 0)};
    ff::Pose pose(2, untouched);
    ff::sampleState(*controller->state("Wave"), 0.5, pose);
    EXPECT_LT(fftest::degreesBetween(pose[chest].rotation, fftest::euler(0, 45, 0)), 1e-3f);
    EXPECT_EQ(pose[chest].position, untouched.position);
    EXPECT_EQ(pose[hips].position, glm::vec3(0, 1, 0));
    EXPECT_LT(fftest::degreesBetween(pose[hips].rotation, untouched.rotation), 1e-3f);

    ff::Pose rest(2, untouched);
    ff::sampleState(*controller->state("Rest"), 0.5, rest);
    EXPECT_EQ(rest[chest].position, untouched.position);
}

TEST(AnimSampling, BlendingMixesPositionsAndSlerpsRotations) {
    const ff::Pose from{{{0, 0, 0}, fftest::euler(0, 0, 0)}};
    const ff::Pose to{{{4, 0, 0}, fftest::euler(0, 120, 0)}};
    ff::Pose out;
    ff::blendPoses(from, to, 0.25f, out);
    EXPECT_NEAR(out[0].position.x, 1.0f, 1e-5f);
    EXPECT_LT(fftest::degreesBetween(out[0].rotation, fftest::euler(0, 30, 0)), 1e-2f);
}

}  // namespace
