// Animation controllers: bytes decoded as the asset store decodes an animator file, and every
// state of a loaded one sampled into a pose across its length and beyond, as an animator does.
#include "fuzz/fuzz_game.h"

#include "engine/anim/animator_controller.h"
#include "engine/scene/field_types.h"

#include <cmath>

namespace fuzz::animator {

bool finite(const ff::BonePose& bone) {
    return std::isfinite(bone.position.x) && std::isfinite(bone.position.y) &&
           std::isfinite(bone.position.z) && std::isfinite(bone.rotation.x) &&
           std::isfinite(bone.rotation.y) && std::isfinite(bone.rotation.z) &&
           std::isfinite(bone.rotation.w);
}

void run(const std::uint8_t* data, std::size_t size) {
    try {
        const auto controller = std::static_pointer_cast<const ff::AnimatorController>(
            decodeAsset("animator", text(data, size), "data/animation/fuzz.json"));
        require(!controller->states.empty(), "a controller has a state to start in");
        ff::Pose pose(controller->bones.size());
        for (const ff::AnimState& state : controller->states) {
            require(controller->state(state.name) == &state, "a state is found by its name");
            for (double t : {0.0, state.length / 2, state.length, state.length * 3})
                ff::sampleState(state, t, pose);
            for (const ff::BonePose& bone : pose) require(finite(bone), "a pose is finite");
        }
    } catch (const ff::DataError&) {
    }
}

const Target target("animator", run);

}  // namespace fuzz::animator
