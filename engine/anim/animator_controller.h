// Animator controllers: the states of a character's animation (a length, looping or not, and a
// pose track of keyframes per bone), read from data, and sampling those tracks into poses.
//
// A controller file (asset type "animator"):
//   {"notes": "free text for whoever edits the file",
//    "states": [
//      {"name": "Run",                 required, unique; the first state is where animators start
//       "length": 0.6,                 required, seconds, above 0
//       "loop": true,                  default false
//       "interpolation": "smooth",     "smooth" (default) or "linear"
//       "bones": {
//         "Hips/LegL": [               a bone: a child path below the animator's object
//           {"time": 0,                seconds into the state, increasing from key to key
//            "position": [0, 0.9, 0],  local position and/or
//            "rotation": [-40, 0, 0]}  local rotation in Euler degrees (z, then x, then y)
//         ]}}]}
// A key sets only the channels it names. Keys lie within 0..length; in a looping state they lie
// before the length, since the pose at the length is the pose at 0 and the track wraps from its
// last key back to its first. Before its first key and after its last a track of a state that
// does not loop holds the key's value. A channel a state does not key shows the bone's rest pose
// (its local transform when the controller was bound); channels no state keys are never written.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/field_types.h"

namespace ff {

inline constexpr std::string_view kAnimatorAssetType = "animator";

// Smooth passes a cubic through the keys with tangents from the neighbouring keys (zero at the
// ends of a state that does not loop), so motion eases without stopping at every key.
enum class Interpolation { Linear, Smooth };

template <>
struct EnumNames<Interpolation> {
    static constexpr std::pair<Interpolation, const char*> names[] = {
        {Interpolation::Linear, "linear"}, {Interpolation::Smooth, "smooth"}};
};

struct Keyframe {
    double time = 0.0;  // seconds into the state
    glm::vec3 value{0.0f};
};

struct BoneTrack {
    std::size_t bone = 0;            // index into AnimatorController::bones
    std::vector<Keyframe> position;  // local position
    std::vector<Keyframe> rotation;  // local Euler degrees
};

struct AnimState {
    std::string name;
    double length = 0.0;  // seconds
    bool loop = false;
    Interpolation interpolation = Interpolation::Smooth;
    std::vector<BoneTrack> tracks;
};

// A bone with the channels that some state of the controller keys.
struct AnimBone {
    std::string path;
    bool position = false;
    bool rotation = false;
};

struct AnimatorController {
    std::string file;             // as messages show it
    std::vector<AnimBone> bones;  // each bone some state keys, once
    std::vector<AnimState> states;

    // nullptr when there is no state of that name.
    const AnimState* state(std::string_view name) const;
    std::vector<std::string> stateNames() const;
};

// Reads a controller file; fails through the context naming the JSON path.
std::shared_ptr<AnimatorController> parseAnimatorController(const nlohmann::json& document,
                                                            FieldContext& ctx);

// One bone's local transform.
struct BonePose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
// Indexed like AnimatorController::bones.
using Pose = std::vector<BonePose>;

// The value of keys (at least one) at `seconds` into a state of the given length.
glm::vec3 sampleKeys(const std::vector<Keyframe>& keys, double seconds, const AnimState& state);

// Overwrites the channels the state keys with their values at `seconds` into it.
void sampleState(const AnimState& state, double seconds, Pose& pose);

// from mixed into to by weight (0: from, 1: to): positions linearly, rotations by slerp.
void blendPoses(const Pose& from, const Pose& to, float weight, Pose& out);

}  // namespace ff
