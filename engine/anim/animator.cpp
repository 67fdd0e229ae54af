// The animator's state machine (states, requested and running cross-fades, time) and how it
// writes poses onto its bones.
#include "engine/anim/animator.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "engine/anim/anim_assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace ff {
namespace {

// State lengths are in seconds but playback counts ticks, so clamping, normalized time and blend
// durations all convert here.
double lengthTicks(const AnimState& state) {
    return state.length * static_cast<double>(kTicksPerSecond);
}

double seconds(double ticks) {
    return ticks / static_cast<double>(kTicksPerSecond);
}

// The descendant at a path of child names, or nullptr.
GameObject* findBone(GameObject& root, const std::string& path) {
    // Goes down one level per name: "Hips/Spine" is a child of a child. An empty path yields no
    // names and returns the root itself; the first name not found ends the walk with nullptr.
    GameObject* at = &root;
    std::istringstream names(path);
    for (std::string name; at && std::getline(names, name, '/');) at = at->findChild(name);
    return at;
}

}  // namespace

std::string FieldText<PlaybackSpeed>::show(const PlaybackSpeed& value) {
    return detail::showNumber(value.value);
}

void FieldCodec<PlaybackSpeed>::read(const nlohmann::json& j, PlaybackSpeed& out,
                                     FieldContext& ctx) {
    float value = 0.0f;
    FieldCodec<float>::read(j, value, ctx);
    // Written as a negation so that NaN, which fails every ordered comparison, is refused too.
    if (!(value >= 0.0f)) ctx.fail(fmt::format("expected a speed of at least 0, got {}", value));
    out.value = value;
}

void Animator::registerType(TypeRegistry& types) {
    registerComponent<Animator>(types, "Animator")
        .field("controller", &Animator::controllerAsset_)
        .field("speed", &Animator::speed_)
        .field("startState", &Animator::startState_);
}

// --- control -----------------------------------------------------------------------------

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    if (controller && controller->states.empty())
        throw std::invalid_argument(fmt::format("Animator on '{}': controller {} has no states",
                                                gameObject().name(), controller->file));
    // Both checks that can throw come before the first member changes, so a refused controller
    // leaves the previous one playing.
    const AnimState* start = controller ? startIn(*controller) : nullptr;
    controller_ = std::move(controller);
    bones_.clear();
    rest_.clear();
    // The blend, the request and the current state point into the old controller's states, so none
    // of them may outlive the switch.
    blend_.reset();
    request_.reset();
    current_ = Playing{};
    if (!controller_) return;
    std::vector<std::string> missing;
    for (const AnimBone& bone : controller_->bones) {
        GameObject* found = findBone(gameObject(), bone.path);
        // A missing bone still takes a slot here and in the rest pose, so one index means the same
        // bone in bones_, rest_ and the controller's list. writePose depends on that.
        bones_.emplace_back(found);
        if (!found) missing.push_back(bone.path);
        rest_.push_back(
            found ? BonePose{found->transform().localPosition(), found->transform().localRotation()}
                  : BonePose{});
    }
    if (!missing.empty())
        log::warn("Animator on '{}': {} animates bones that are not below it, skipped: {}",
                  gameObject().name(), controller_->file, fmt::join(missing, ", "));
    current_ = Playing{start, 0.0};
    justStarted_ = true;
}

const AnimState* Animator::startIn(const AnimatorController& controller) const {
    // front() needs at least one state, which setController has checked before calling.
    if (startState_.empty()) return &controller.states.front();
    if (const AnimState* state = controller.state(startState_)) return state;
    throw std::invalid_argument(fmt::format("Animator on '{}': start state \"{}\" is not in {} (states: {})",
                                            gameObject().name(), startState_, controller.file,
                                            fmt::join(controller.stateNames(), ", ")));
}

void Animator::setSpeed(float speed) {
    if (!(speed >= 0.0f) || !std::isfinite(speed))
        throw std::invalid_argument(
            fmt::format("Animator on '{}': speed must be a finite number of at least 0, got {}",
                        gameObject().name(), speed));
    speed_.value = speed;
}

void Animator::play(const std::string& state) {
    if (!controller_) return;
    // requireState throws before anything is assigned, so an unknown name leaves the current state
    // and any blend as they were.
    current_ = Playing{&requireState(state), 0.0};
    justStarted_ = true;
    blend_.reset();
    request_.reset();
}

void Animator::crossFade(const std::string& state, float fraction) {
    if (!(fraction >= 0.0f) || !std::isfinite(fraction))
        throw std::invalid_argument(fmt::format(
            "Animator on '{}': cross-fade fraction must be a finite number of at least 0, got {}",
            gameObject().name(), fraction));
    if (!controller_) return;
    // Only recorded here; startRequestedBlend picks it up in the next step, and until then the
    // queries still report the old state.
    request_ = Request{&requireState(state), fraction};
}

// --- queries -----------------------------------------------------------------------------

std::string Animator::currentState() const {
    return current_.state ? current_.state->name : std::string();
}

double Animator::currentLength() const {
    return current_.state ? current_.state->length : 0.0;
}

double Animator::normalizedTime() const {
    return current_.state ? current_.ticks / lengthTicks(*current_.state) : 0.0;
}

double Animator::progress() const {
    const double n = normalizedTime();
    // A looping state at 2.25 lengths reports 0.25. One that does not loop is already held at its
    // length by advance, so it needs no wrapping and can report 1.
    return current_.state && current_.state->loop ? n - std::floor(n) : n;
}

std::string Animator::blendTarget() const {
    return blend_ ? blend_->target.state->name : std::string();
}

bool Animator::hasState(const std::string& name) const {
    return controller_ && controller_->state(name);
}

double Animator::stateLength(const std::string& name) const {
    return requireState(name).length;
}

const AnimState& Animator::requireState(const std::string& name) const {
    if (!controller_)
        throw std::invalid_argument(fmt::format(
            "Animator on '{}': no controller, so no state \"{}\"", gameObject().name(), name));
    if (const AnimState* state = controller_->state(name)) return *state;
    throw std::invalid_argument(fmt::format("Animator on '{}': no state \"{}\" in {} (states: {})",
                                            gameObject().name(), name, controller_->file,
                                            fmt::join(controller_->stateNames(), ", ")));
}

// --- the animation step ------------------------------------------------------------------

void Animator::onCreate() {
    // A controller already set from code takes precedence over the one named in the scene data.
    if (!controllerAsset_ || controller_) return;
    if (!world().hasService<AssetStore>())
        throw std::logic_error(fmt::format(
            "controller \"{}\" cannot be loaded: the world provides no asset store",
            controllerAsset_.key()));
    setController(world().service<AssetStore>().loadNow<AnimatorController>(controllerAsset_.key()));
}

void Animator::onEnable() {
    // Time moves only in step, so while unsubscribed the animator keeps its state and ticks and
    // later carries on from there.
    animationStep_ = world().phases().beforeLateStep.subscribe([this] { step(); });
}

void Animator::onDisable() {
    world().phases().beforeLateStep.unsubscribe(std::exchange(animationStep_, 0));
}

void Animator::step() {
    // A removal in this phase comes after the phase's callbacks were gathered.
    if (!controller_ || !isActiveAndEnabled()) return;
    // Time advances before a request is taken up, so a new blend is first drawn with no time
    // elapsed, showing all of its source.
    advance(static_cast<double>(world().time().deltaTicks) * speed_.value);
    startRequestedBlend();
    writePose(evaluate());
}

void Animator::advance(double ticks) {
    // The time up to this step passed before the state began.
    if (std::exchange(justStarted_, false)) return;
    const auto moveOn = [ticks](Playing& playing) {
        // A looping state's ticks grow without wrapping, which is what lets normalizedTime pass 1.
        playing.ticks += ticks;
        if (!playing.state->loop)
            playing.ticks = std::min(playing.ticks, lengthTicks(*playing.state));
    };
    moveOn(current_);
    if (!blend_) return;
    moveOn(blend_->target);
    blend_->elapsed += ticks;
    if (blend_->elapsed < blend_->duration) return;
    // The target keeps the ticks it gathered during the blend, so it carries on from there instead
    // of restarting.
    current_ = blend_->target;
    blend_.reset();
}

void Animator::startRequestedBlend() {
    if (!request_) return;
    // Taken out before any decision, so a request that turns out to be ignored is not tried again
    // next step.
    const Request request = *std::exchange(request_, std::nullopt);
    // Compares with the state playback is heading for. While A blends into B, a request for B is
    // dropped, but one for A starts a blend back.
    const AnimState* unchanged = blend_ ? blend_->target.state : current_.state;
    if (request.state == unchanged) return;
    std::optional<Pose> held;
    // evaluate returns a reference to scratch that later calls overwrite, so the pose is copied,
    // and this must happen while the old blend still exists.
    if (blend_) held = evaluate();
    // Whole ticks, so that a blend over whole frames ends exactly on a frame.
    const double duration =
        std::round(static_cast<double>(request.fraction) * lengthTicks(*current_.state));
    // A fraction of 0, or one that rounds to no ticks, switches at once. This also keeps evaluate
    // from dividing by a zero duration.
    if (duration <= 0.0) {
        current_ = Playing{request.state, 0.0};
        blend_.reset();
        return;
    }
    blend_ = Blend{Playing{request.state, 0.0}, 0.0, duration, std::move(held)};
}

const Pose& Animator::evaluate() {
    if (!blend_ || !blend_->heldSource) {
        // Starting from the rest pose means that whatever sampling leaves untouched shows its rest
        // value, not a leftover from the previous frame.
        shown_ = rest_;
        sampleState(*current_.state, seconds(current_.ticks), shown_);
    }
    if (!blend_) return shown_;
    target_ = rest_;
    sampleState(*blend_->target.state, seconds(blend_->target.ticks), target_);
    // Stays below 1, since advance ends the blend once elapsed reaches the duration: 6 of 24 ticks
    // gives 0.25.
    const auto weight = static_cast<float>(blend_->elapsed / blend_->duration);
    // Without a held pose, shown_ is both source and output, so blendPoses has to work in place.
    blendPoses(blend_->heldSource ? *blend_->heldSource : shown_, target_, weight, shown_);
    return shown_;
}

void Animator::writePose(const Pose& pose) const {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        GameObject* bone = bones_[i].get();
        if (!bone) continue;
        const AnimBone& channels = controller_->bones[i];
        // Channels the controller does not animate are never written, so values set on them
        // elsewhere survive.
        if (channels.position) bone->transform().setLocalPosition(pose[i].position);
        if (channels.rotation) bone->transform().setLocalRotation(pose[i].rotation);
    }
}

}  // namespace ff
