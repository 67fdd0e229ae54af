// Helpers for the animation tests: controllers from JSON text and comparing rotations.
#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/scene/fields.h"
#include "engine/scene/transform.h"

namespace fftest {

inline std::shared_ptr<const ff::AnimatorController> controllerFrom(
    const std::string& text, const std::string& file = "test.json") {
    ff::FieldContext ctx(file);
    return ff::parseAnimatorController(ff::parseJson(text, file), ctx);
}

// Degrees between two orientations (0 when equal, whatever the quaternions' signs).
inline float degreesBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

inline glm::quat euler(float x, float y, float z) {
    return ff::Transform::fromEuler({x, y, z});
}

}  // namespace fftest
