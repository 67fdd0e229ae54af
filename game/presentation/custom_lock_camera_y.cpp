// The fixed-height virtual camera extension.
#include "game/presentation/custom_lock_camera_y.h"

namespace fivefold {

void CustomLockCameraY::postPipeline(ff::VirtualCamera& /*camera*/, ff::CameraState& state) {
    state.position.y = m_YPosition;
}

}  // namespace fivefold
