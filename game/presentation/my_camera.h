// A duel camera: after each frame's updates it looks at the middle of two characters from where
// it stands, then moves to its place beside the player. The turn comes first, so each frame's
// view direction is taken from the previous frame's position.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/vec3.hpp>

namespace fivefold {

class MyCamera : public ff::Component {
public:
    ff::Ref<ff::GameObject> enemy;
    ff::Ref<ff::GameObject> player;
    glm::vec3 offset{0.0f};  // the camera's position relative to the player

protected:
    void lateStep() override;
};

}  // namespace fivefold
