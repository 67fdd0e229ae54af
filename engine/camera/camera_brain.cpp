// The camera brain: choosing the winning virtual camera and blending the main camera to it.
#include "engine/camera/camera_brain.h"

#include "engine/scene/world.h"
#include "engine/visual/camera.h"

#include <algorithm>

namespace ff {
namespace {

// Eases in and out; passes through half way at half time.
float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

CameraState mix(const CameraState& from, const CameraState& to, float t) {
    return {glm::mix(from.position, to.position, t), glm::slerp(from.rotation, to.rotation, t),
            glm::mix(from.fieldOfView, to.fieldOfView, t)};
}

bool outranks(const VirtualCamera& a, const VirtualCamera& b) {
    if (a.priority != b.priority) return a.priority > b.priority;
    return a.liveOrder() > b.liveOrder();
}

}  // namespace

CameraBrain::CameraBrain(World& world)
    : world_(&world),
      subscription_(world.phases().afterLateStep.subscribe(
          [this] { resolve(world_->time().unscaledDeltaTime()); })) {}

CameraBrain::~CameraBrain() { world_->phases().afterLateStep.unsubscribe(subscription_); }

VirtualCamera* CameraBrain::runPipelines(float dt) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : world_->findObjectsOfType<VirtualCamera>()) {
        if (!camera->isActiveAndEnabled() || camera->removalRequested()) continue;
        camera->updatePipeline(dt);
        if (!best || outranks(*camera, *best)) best = camera;
    }
    return best;
}

void CameraBrain::resolve(float dt) {
    VirtualCamera* winner = runPipelines(dt);
    Camera* main = Camera::main(*world_);
    if (!winner || !main) {
        active_ = winner;
        return;
    }
    if (winner != active_.get()) {
        // Blending from the main camera's present pose also smooths a blend cut short.
        // The very first winner cuts: there is no earlier shot to blend from.
        active_ = winner;
        blendFrom_ = {main->transform().position(), main->transform().rotation(),
                      main->fieldOfView};
        blendElapsed_ = drove_ ? 0.0f : kBlendSeconds;
    }
    blendElapsed_ = std::min(blendElapsed_ + dt, kBlendSeconds);
    apply(*main, mix(blendFrom_, winner->state(), ease(blendElapsed_ / kBlendSeconds)));
    drove_ = true;
}

void CameraBrain::apply(Camera& camera, const CameraState& state) const {
    camera.transform().setPosition(state.position);
    camera.transform().setRotation(state.rotation);
    camera.fieldOfView = state.fieldOfView;
}

CameraBrain& installVirtualCameras(World& world) {
    auto brain = std::make_shared<CameraBrain>(world);
    world.provide<CameraBrain>(brain);
    return *brain;
}

}  // namespace ff
