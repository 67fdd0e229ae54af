// Reading controller files, with errors that name the JSON path, and sampling their tracks.
#include "engine/anim/animator_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/fields.h"
#include "engine/scene/transform.h"

namespace ff {
namespace {

// "Hips/Chest/ArmL": names separated by single slashes.
bool isBonePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string_view::npos;
}

// Finds the bone with this path or appends it, so states that key the same bone share one index.
// Parsing adds bones but removes none, which keeps the indices in earlier tracks valid.
std::size_t boneIndex(AnimatorController& controller, const std::string& path) {
    for (std::size_t i = 0; i < controller.bones.size(); ++i)
        if (controller.bones[i].path == path) return i;
    controller.bones.push_back(AnimBone{path});
    return controller.bones.size() - 1;
}

double readKeyTime(const nlohmann::json& key, const AnimState& state, double previous,
                   FieldContext& ctx) {
    double time = 0.0;
    if (!readMember(key, "time", time, ctx)) ctx.fail("missing \"time\"");
    auto scope = ctx.at("time");
    // Negated range tests refuse NaN too. With a length of 0.6 a looping state takes 0.59 but not
    // 0.6: there the key would meet a key at 0 repeated one length later, leaving a gap of zero
    // for sampleKeys to divide by.
    if (state.loop && !(time >= 0.0 && time < state.length))
        ctx.expected(fmt::format("a time from 0 up to but not including the looping state's "
                                 "length ({} s), where the track wraps to its first key",
                                 state.length),
                     key.at("time"));
    if (!state.loop && !(time >= 0.0 && time <= state.length))
        ctx.expected(fmt::format("a time from 0 to the state's length ({} s)", state.length),
                     key.at("time"));
    // Equal times are refused as well as falling ones, since sampling divides by the gap between
    // neighbouring keys and searches the list as sorted.
    if (time <= previous)
        ctx.expected(fmt::format("a time after the previous keyframe's ({} s)", previous),
                     key.at("time"));
    return time;
}

// Splits one list of keys into separate position and rotation lists, which may differ in size and
// times. The order check runs over the combined list, so both come out sorted.
BoneTrack readTrack(const nlohmann::json& keys, const AnimState& state, FieldContext& ctx) {
    if (!keys.is_array() || keys.empty()) ctx.expected("an array of at least one keyframe", keys);
    BoneTrack track;
    // Minus infinity lets the first key pass the order check, leaving just the range check to
    // limit it.
    double previous = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto scope = ctx.at(i);
        const nlohmann::json& key = keys[i];
        ctx.checkKeys(key, {"time", "position", "rotation"});
        const double time = readKeyTime(key, state, previous, ctx);
        previous = time;
        // The value is shared by both channels: position is copied into its list before rotation
        // overwrites it, and a list gets the frame only when its own member was present.
        Keyframe frame{time, glm::vec3(0.0f)};
        const bool position = readMember(key, "position", frame.value, ctx);
        if (position) track.position.push_back(frame);
        const bool rotation = readMember(key, "rotation", frame.value, ctx);
        if (rotation) track.rotation.push_back(frame);
        if (!position && !rotation) ctx.fail("a keyframe sets \"position\", \"rotation\" or both");
    }
    return track;
}

AnimState readState(const nlohmann::json& j, AnimatorController& controller, FieldContext& ctx) {
    ctx.checkKeys(j, {"name", "length", "loop", "interpolation", "bones"});
    AnimState state;
    if (!readMember(j, "name", state.name, ctx)) ctx.fail("missing \"name\"");
    if (state.name.empty()) {
        auto scope = ctx.at("name");
        ctx.fail("expected a non-empty state name");
    }
    if (!readMember(j, "length", state.length, ctx)) ctx.fail("missing \"length\"");
    // A length of zero would turn the fmod in sampleKeys into NaN. Length and loop are both read
    // before the bones because readKeyTime checks each key against them.
    if (!(state.length > 0.0)) {
        auto scope = ctx.at("length");
        ctx.expected("a length in seconds above 0", j.at("length"));
    }
    readMember(j, "loop", state.loop, ctx);
    readMember(j, "interpolation", state.interpolation, ctx);
    auto bones = j.find("bones");
    if (bones == j.end()) return state;
    auto scope = ctx.at("bones");
    if (!bones->is_object()) ctx.expected("an object of keyframe lists by bone path", *bones);
    for (const auto& [path, keys] : bones->items()) {
        auto boneScope = ctx.at(path);
        if (!isBonePath(path))
            ctx.fail(
                fmt::format("expected a bone path of child names separated by single "
                            "slashes, like \"Hips/Chest\", got \"{}\"",
                            path));
        BoneTrack track = readTrack(keys, state, ctx);
        track.bone = boneIndex(controller, path);
        // Taken after boneIndex, whose push_back may move the whole vector.
        AnimBone& bone = controller.bones[track.bone];
        // The flags gather over all states: one state that keys a channel is enough to set it, and
        // later states leave it set.
        bone.position = bone.position || !track.position.empty();
        bone.rotation = bone.rotation || !track.rotation.empty();
        state.tracks.push_back(std::move(track));
    }
    return state;
}

// Key i of the list, repeated every state length when the state loops, so that the keys
// before the first and after the last are the wrapped neighbours.
Keyframe keyAt(const std::vector<Keyframe>& keys, std::ptrdiff_t i, double length) {
    const auto n = static_cast<std::ptrdiff_t>(keys.size());
    // Integer division truncates towards zero, so negative indices need their own form to round
    // down. With 3 keys, i = -1 gives wraps -1 and key 2, i = -4 gives wraps -2 and key 2 again,
    // and i = 3 gives wraps 1 and key 0.
    const std::ptrdiff_t wraps = i >= 0 ? i / n : -((n - 1 - i) / n);
    Keyframe key = keys[static_cast<std::size_t>(i - wraps * n)];
    key.time += static_cast<double>(wraps) * length;
    return key;
}

// The slope in value per second between the keys on either side of key i: neighbours 1 at 0.1 s
// and 3 at 0.5 s give 5. In a looping track of two keys both neighbours are the same key, so the
// tangent is zero.
glm::vec3 tangentAt(const std::vector<Keyframe>& keys, std::ptrdiff_t i, const AnimState& state) {
    const auto last = static_cast<std::ptrdiff_t>(keys.size()) - 1;
    if (!state.loop && (i == 0 || i == last)) return glm::vec3(0.0f);
    const Keyframe before = keyAt(keys, i - 1, state.length);
    const Keyframe after = keyAt(keys, i + 1, state.length);
    return (after.value - before.value) / static_cast<float>(after.time - before.time);
}

}  // namespace

const AnimState* AnimatorController::state(std::string_view name) const {
    for (const AnimState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<std::string> AnimatorController::stateNames() const {
    std::vector<std::string> names;
    for (const AnimState& s : states) names.push_back(s.name);
    return names;
}

std::shared_ptr<AnimatorController> parseAnimatorController(const nlohmann::json& document,
                                                            FieldContext& ctx) {
    auto controller = std::make_shared<AnimatorController>();
    controller->file = ctx.file();
    ctx.checkKeys(document, {"notes", "states"});
    std::string notes;
    readMember(document, "notes", notes, ctx);
    auto states = document.find("states");
    if (states == document.end()) ctx.fail("missing \"states\"");
    auto scope = ctx.at("states");
    if (!states->is_array() || states->empty())
        ctx.expected("an array of at least one state", *states);
    for (std::size_t i = 0; i < states->size(); ++i) {
        auto stateScope = ctx.at(i);
        AnimState state = readState((*states)[i], *controller, ctx);
        // Looked up before the state is added, so it is compared with earlier states and not with
        // itself.
        if (controller->state(state.name)) {
            auto nameScope = ctx.at("name");
            ctx.fail(fmt::format("state \"{}\" is defined twice", state.name));
        }
        controller->states.push_back(std::move(state));
    }
    return controller;
}

glm::vec3 sampleKeys(const std::vector<Keyframe>& keys, double seconds, const AnimState& state) {
    if (keys.size() == 1) return keys.front().value;
    double t = seconds;
    if (state.loop) {
        // fmod keeps the sign of its first argument, so a negative time is moved up by one length:
        // -0.1 in a state of 0.6 becomes 0.5.
        t = std::fmod(seconds, state.length);
        if (t < 0.0) t += state.length;
    } else if (t <= keys.front().time) {
        return keys.front().value;
    } else if (t >= keys.back().time) {
        return keys.back().value;
    }
    // The first key strictly after t, so a time exactly on a key starts that key's segment with u
    // = 0. When looping, the result can be the first key or the end of the list; keyAt then
    // supplies the wrapped neighbour.
    const auto next = std::upper_bound(
        keys.begin(), keys.end(), t, [](double time, const Keyframe& k) { return time < k.time; });
    const std::ptrdiff_t i1 = next - keys.begin();
    const std::ptrdiff_t i0 = i1 - 1;
    // For looping keys at 0.1 and 0.4 with length 0.6, t = 0.5 gives i0 = 1 and i1 = 2. The second
    // is key 0 moved to 0.7, so span is 0.3 and u is a third.
    const Keyframe k0 = keyAt(keys, i0, state.length);
    const Keyframe k1 = keyAt(keys, i1, state.length);
    const double span = k1.time - k0.time;
    const auto u = static_cast<float>((t - k0.time) / span);
    if (state.interpolation == Interpolation::Linear) return glm::mix(k0.value, k1.value, u);
    // Cubic Hermite basis.
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Tangents are per second while u runs from 0 to 1 over the segment, so they are scaled by the
    // segment's seconds.
    const auto h = static_cast<float>(span);
    return (2.0f * u3 - 3.0f * u2 + 1.0f) * k0.value +
           (u3 - 2.0f * u2 + u) * h * tangentAt(keys, i0, state) +
           (-2.0f * u3 + 3.0f * u2) * k1.value + (u3 - u2) * h * tangentAt(keys, i1, state);
}

// The pose must already have an entry for each bone index used. Channels without keys keep what
// the pose held before the call.
void sampleState(const AnimState& state, double seconds, Pose& pose) {
    for (const BoneTrack& track : state.tracks) {
        BonePose& bone = pose[track.bone];
        if (!track.position.empty()) bone.position = sampleKeys(track.position, seconds, state);
        // Angles are interpolated as degrees and converted afterwards, so linear keys of 0 and 360
        // make a full turn, passing 180 halfway.
        if (!track.rotation.empty())
            bone.rotation = Transform::fromEuler(sampleKeys(track.rotation, seconds, state));
    }
}

// from needs at least as many entries as to. Each entry is computed from its own index, so out may
// be the same pose as either input.
void blendPoses(const Pose& from, const Pose& to, float weight, Pose& out) {
    out.resize(to.size());
    for (std::size_t i = 0; i < to.size(); ++i) {
        out[i].position = glm::mix(from[i].position, to[i].position, weight);
        out[i].rotation = glm::slerp(from[i].rotation, to[i].rotation, weight);
    }
}

}  // namespace ff
