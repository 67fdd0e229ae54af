// Virtual cameras: components that each propose a pose and field of view for the main camera.
// Every frame a virtual camera runs its pipeline: body (follow target plus offset, damped),
// aim (look at a target), then the extensions on its object, which may overwrite the result.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/field_types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace ff {

// What a camera pipeline produces and the main camera receives.
struct CameraState {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;
};

// World: the offset is added as is. Target: it turns with the follow target.
enum class OffsetSpace { World, Target };

template <>
struct EnumNames<OffsetSpace> {
    static constexpr std::pair<OffsetSpace, const char*> names[] = {
        {OffsetSpace::World, "World"}, {OffsetSpace::Target, "Target"}};
};

class VirtualCamera;

// A component on a virtual camera's object that adjusts the pipeline's result at its last
// stage, after body and aim. Enabled extensions run in component order.
class VirtualCameraExtension : public Component {
public:
    virtual void postPipeline(VirtualCamera& camera, CameraState& state) = 0;
};

class VirtualCamera : public Component {
public:
    int priority = 0;
    Ref<GameObject> follow;   // none: the camera's own position
    Ref<GameObject> lookAt;   // none: the camera's own rotation
    glm::vec3 followOffset{0.0f};
    OffsetSpace offsetSpace = OffsetSpace::World;
    float damping = 0.0f;     // seconds to close 1 - 1/e of the gap to the follow point; 0: none
    float fieldOfView = 60.0f;

    // Runs body, aim and extensions for a frame of dt seconds. The first run after the camera
    // goes live snaps to the follow point, so damping never drags in from a stale pose.
    const CameraState& updatePipeline(float dt);
    // The result of the last run.
    const CameraState& state() const { return state_; }
    // Grows each time a virtual camera goes live: among equal priorities the latest wins.
    std::uint64_t liveOrder() const { return liveOrder_; }

protected:
    void onEnable() override;

private:
    glm::vec3 bodyPosition(float dt);
    glm::quat aimRotation(const glm::vec3& position) const;

    CameraState state_;
    glm::vec3 damped_{0.0f};
    bool hasBody_ = false;
    std::uint64_t liveOrder_ = 0;
};

// Registers VirtualCamera with its fields (extensions are registered by whoever defines them).
void registerVirtualCameras(TypeRegistry& types);

}  // namespace ff
