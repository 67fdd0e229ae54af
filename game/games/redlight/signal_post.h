// The signal post beside the warden: its three lamps follow the lights of the game's view, so
// the prop and the panel always agree.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <array>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace ff {
class MeshRenderer;
}

namespace fivefold::Klutz {

class SignalPost : public ff::Component {
protected:
    void start() override;
    void lateStep() override;

private:
    struct Lamp {
        ff::Ref<ff::MeshRenderer> mesh;
        glm::vec4 litColor{1.0f};
        glm::vec3 litEmission{0.0f};
    };
    std::array<Lamp, 3> lamps_;  // green, yellow, red
};

}  // namespace fivefold::Klutz
