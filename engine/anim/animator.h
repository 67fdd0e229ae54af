// The animator component: plays the states of an animator controller on the bones below its
// object, with cross-fades between states, at the frame's animation step
// (World::phases().beforeLateStep).
//
// Scene data: {"type": "Animator", "fields": {"controller": {"asset": "CharacterAnimator"},
//              "speed": 1, "startState": "Pull"}}
// The controller named by the field is loaded when the component is created, synchronously
// through the world's asset store (AssetStore::loadNow), so the animator is in its start state
// from the frame it appears in: the state "startState" names, or the controller's first state
// when it names none. One controller serves every character, and a character that waits in a
// pose of its own (a tug-of-war team at the rope) starts in it without a frame in another.
//
// Timing: a state started by play() shows its start at the next animation step; a cross-fade
// takes effect at the next step, where it starts with the target at its start and all of the
// source showing, and ends once fraction × (the left state's length) of the animator's time has
// passed. The animator's time is scaled game time times its speed. While a state blends into
// another, the state being left keeps playing underneath; when a blend is replaced by another,
// the new one starts from the pose shown at that moment, held still.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/field_types.h"

namespace ff {

// A playback rate of at least 0 (0 freezes the animator); data below 0 is an error.
struct PlaybackSpeed {
    float value = 1.0f;
};

template <>
struct FieldCodec<PlaybackSpeed> {
    static void read(const nlohmann::json& j, PlaybackSpeed& out, FieldContext& ctx);
};
template <>
struct FieldText<PlaybackSpeed> {
    static std::string show(const PlaybackSpeed& value);
};

class Animator : public Component {
public:
    // Registers the component as "Animator" with its fields controller, speed and startState.
    static void registerType(TypeRegistry& types);

    // Binds the bones the controller names below this object (each missing one is skipped,
    // with one warning naming them all), takes their current local transforms as the rest
    // pose and starts the start state. Nothing leaves the animator inert. Throws
    // std::invalid_argument, changing nothing, for a controller without states or without the
    // start state the animator names.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    float speed() const { return speed_.value; }
    // Throws std::invalid_argument unless speed is a finite number of at least 0.
    void setSpeed(float speed);

    // The state, from its start, at once; any cross-fade, running or requested, ends.
    // Throws std::invalid_argument for a state the controller does not have; does nothing
    // without a controller (its load failure has been logged).
    void play(const std::string& state);
    // Requests a blend into the state over fraction × the length of the state being left,
    // decided at the next animation step; a later request before then replaces this one.
    // There it is ignored when the state is the current one and nothing blends, or the target
    // of the running blend. Throws std::invalid_argument for an unknown state or a fraction
    // that is not a finite number of at least 0.
    void crossFade(const std::string& state, float fraction);

    // The current state: during a blend, the state being left. Empty without a controller.
    std::string currentState() const;
    // Seconds.
    double currentLength() const;
    // Progress through the current state in its lengths: grows past 1 while a state loops,
    // stays at 1 once a state that does not loop has ended.
    double normalizedTime() const;
    // From 0 to 1 through the current pass of the current state.
    double progress() const;
    bool isBlending() const { return blend_.has_value(); }
    // The state being blended into; empty when nothing blends.
    std::string blendTarget() const;

    bool hasState(const std::string& name) const;
    // Seconds; throws std::invalid_argument for a state the controller does not have.
    double stateLength(const std::string& name) const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    // A state and the animator time spent in it, in ticks scaled by speed (fractional).
    struct Playing {
        const AnimState* state = nullptr;
        double ticks = 0.0;
    };
    struct Blend {
        Playing target;
        double elapsed = 0.0;            // ticks
        double duration = 0.0;           // ticks
        std::optional<Pose> heldSource;  // the pose an interrupted blend showed
    };
    struct Request {
        const AnimState* state = nullptr;
        float fraction = 0.0f;
    };

    const AnimState& requireState(const std::string& name) const;
    const AnimState* startIn(const AnimatorController& controller) const;
    void step();
    void advance(double ticks);
    void startRequestedBlend();
    const Pose& evaluate();
    void writePose(const Pose& pose) const;

    AssetRef<AnimatorController> controllerAsset_;
    PlaybackSpeed speed_;
    std::string startState_;  // empty: the controller's first state

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Ref<GameObject>> bones_;  // like the controller's bones; empty where missing
    Pose rest_;
    Playing current_;
    bool justStarted_ = false;  // the current state shows its start at the next step
    std::optional<Blend> blend_;
    std::optional<Request> request_;
    Pose shown_;   // scratch for evaluate
    Pose target_;  // scratch for evaluate
    Subscription animationStep_ = 0;
};

}  // namespace ff
