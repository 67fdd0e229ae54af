// Checks a mini-game's cut-scenes share: a timeline names only objects and animation states its
// scene has, and each of its transform tracks starts where its object stands, so nothing jumps
// when the cut-scene takes it over.
#pragma once

#include "engine/anim/animator_controller.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/timeline/timeline.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace fftest {

// Degrees between two rotations.
inline float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

inline void expectNamesOnlyWhatTheSceneHas(ff::World& world, const ff::Timeline& timeline,
                                           const ff::AnimatorController& controller) {
    for (const ff::TimelineTrack& track : timeline.tracks) {
        if (track.kind == ff::TrackKind::Camera) {
            for (const ff::CameraShot& shot : track.shots) EXPECT_TRUE(world.find(shot.camera)) << shot.camera;
            continue;
        }
        EXPECT_EQ(world.findAll(track.target, true).size(), 1u) << "one object named " << track.target;
        for (const ff::AnimationCue& cue : track.cues) {
            EXPECT_TRUE(controller.state(cue.state)) << track.target << ": state " << cue.state;
            EXPECT_LE(cue.time, timeline.duration);
        }
    }
}

// Every transform track of timeline whose target `skip` does not exempt starts at its object's
// present local pose.
inline void expectStartsWhereItsObjectsStand(ff::World& world, const ff::Timeline& timeline,
                                             const std::function<bool(const std::string&)>& skip) {
    for (const ff::TimelineTrack& track : timeline.tracks) {
        if (track.kind != ff::TrackKind::Transform || skip(track.target)) continue;
        SCOPED_TRACE(track.target);
        const ff::GameObject* target = world.find(track.target);
        ASSERT_TRUE(target);
        const ff::Transform& pose = target->transform();
        if (!track.position.empty()) {
            EXPECT_LT(glm::distance(track.position.front().value, pose.localPosition()), 1e-3f);
        }
        if (!track.rotation.empty()) {
            EXPECT_LT(angleBetween(ff::Transform::fromEuler(track.rotation.front().value), pose.localRotation()),
                      0.1f);
        }
    }
}

}  // namespace fftest
