// The camera brain: a world service that, after the late steps and before the frame renders,
// runs every live virtual camera's pipeline and drives the main camera with the winner.
//
// The winner is the live virtual camera with the highest priority; among equals, the one that
// went live last. When the winner changes, the main camera blends from where it was to the new
// winner over blendSeconds of unscaled time, so blends still finish while the game is paused at
// time scale 0. The pipelines run on unscaled time too, for the same reason. With no live
// virtual camera the main camera is left where it is.
#pragma once

#include "engine/camera/virtual_camera.h"
#include "engine/core/event.h"
#include "engine/scene/handle.h"

#include <memory>

namespace ff {

class Camera;
class World;

class CameraBrain {
public:
    static constexpr float kBlendSeconds = 0.5f;

    explicit CameraBrain(World& world);
    ~CameraBrain();
    CameraBrain(const CameraBrain&) = delete;
    CameraBrain& operator=(const CameraBrain&) = delete;

    // One resolution: pipelines, choice, blend, and the main camera's pose and field of view.
    void resolve(float dt);

    // The virtual camera driving the main camera, or none.
    VirtualCamera* active() const { return active_.get(); }
    bool blending() const { return blendElapsed_ < kBlendSeconds; }

private:
    // Runs every live virtual camera's pipeline and returns the winner.
    VirtualCamera* runPipelines(float dt);
    void apply(Camera& camera, const CameraState& state) const;

    World* world_;
    Subscription subscription_;
    Ref<VirtualCamera> active_;
    CameraState blendFrom_;
    float blendElapsed_ = kBlendSeconds;
    bool drove_ = false;  // the main camera has followed a virtual camera before
};

// Provides the CameraBrain service and subscribes it to afterLateStep. Events run in
// subscription order, so call this before the renderer subscribes (before it is created):
// the cameras must be placed before the frame is drawn.
CameraBrain& installVirtualCameras(World& world);

}  // namespace ff
