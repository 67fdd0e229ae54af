// The virtual camera pipeline: body, aim, then the extensions on its object.
#include "engine/camera/virtual_camera.h"

#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"

#include <cmath>

namespace ff {
namespace {

// Shared by every world: only the order matters, and it never repeats.
std::uint64_t nextLiveOrder = 0;

}  // namespace

void VirtualCamera::onEnable() {
    liveOrder_ = ++nextLiveOrder;
    hasBody_ = false;
}

const CameraState& VirtualCamera::updatePipeline(float dt) {
    state_.position = bodyPosition(dt);
    state_.rotation = aimRotation(state_.position);
    state_.fieldOfView = fieldOfView;
    for (VirtualCameraExtension* extension : gameObject().getComponents<VirtualCameraExtension>())
        if (extension->enabled()) extension->postPipeline(*this, state_);
    return state_;
}

glm::vec3 VirtualCamera::bodyPosition(float dt) {
    glm::vec3 goal = transform().position();
    if (GameObject* target = follow.get()) {
        const Transform& t = target->transform();
        goal = t.position() +
               (offsetSpace == OffsetSpace::Target ? t.rotation() * followOffset : followOffset);
    }
    if (!hasBody_ || damping <= 0.0f) {
        damped_ = goal;
        hasBody_ = true;
    } else {
        // Frame-rate independent: the same fraction of the gap closes per second at any rate.
        damped_ += (goal - damped_) * (1.0f - std::exp(-dt / damping));
    }
    return damped_;
}

glm::quat VirtualCamera::aimRotation(const glm::vec3& position) const {
    const GameObject* target = lookAt.get();
    if (!target) return transform().rotation();
    const glm::vec3 toTarget = target->transform().position() - position;
    const float distance = glm::length(toTarget);
    if (distance < 1e-5f) return transform().rotation();
    const glm::vec3 direction = toTarget / distance;
    // Looking straight up or down: any up that is not parallel keeps the rotation defined.
    const glm::vec3 up = std::abs(direction.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(direction, up);
}

void registerVirtualCameras(TypeRegistry& types) {
    registerComponent<VirtualCamera>(types, "VirtualCamera")
        .field("priority", &VirtualCamera::priority)
        .field("follow", &VirtualCamera::follow)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("offsetSpace", &VirtualCamera::offsetSpace)
        .field("damping", &VirtualCamera::damping)
        .field("fieldOfView", &VirtualCamera::fieldOfView);
}

}  // namespace ff
