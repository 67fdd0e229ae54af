// The orthographic size fitted to the screen once, on creation.
#include "game/presentation/fix_camera_width.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_system.h"
#include "engine/visual/camera.h"

namespace fivefold {

void FixCameraWidth::onCreate() {
    ff::Camera* camera = gameObject().getComponent<ff::Camera>();
    if (!camera) {
        ff::log::error("FixCameraWidth on '{}': the object has no Camera to fit",
                       gameObject().name());
        return;
    }
    const glm::vec2 screen = ff::UiSystem::of(world()).screenSize();
    // Left to right in single precision, as the size was tuned with.
    camera->orthographicSize = camera->orthographicSize / 1920.0f * 1080.0f / screen.x * screen.y;
}

}  // namespace fivefold
