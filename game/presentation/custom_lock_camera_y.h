// Keeps a virtual camera at one height: it follows its target across the ground only.
#pragma once

#include "engine/camera/virtual_camera.h"

namespace fivefold {

class CustomLockCameraY : public ff::VirtualCameraExtension {
public:
    float m_YPosition = 10.0f;  // the camera's fixed height

    // The last stage, after follow and aim: the computed position's height is replaced.
    void postPipeline(ff::VirtualCamera& camera, ff::CameraState& state) override;
};

}  // namespace fivefold
