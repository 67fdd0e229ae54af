// Component-wise closeness of two vectors, naming what was compared when it fails.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>

namespace fftest {

inline void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance,
                       const std::string& what = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace fftest
