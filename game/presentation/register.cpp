// Registers the presentation module's types.
#include "game/registration.h"

#include "engine/app/app.h"
#include "engine/audio/audio_source.h"
#include "game/presentation/sprites.h"
#include "engine/ui/actions.h"
#include "engine/scene/fields.h"
#include "game/presentation/custom_lock_camera_y.h"
#include "game/presentation/fix_camera_width.h"
#include "game/presentation/loading_bar.h"
#include "game/presentation/my_camera.h"
#include "game/presentation/notch_fit.h"
#include "game/presentation/reload_scene_tool.h"
#include "game/presentation/trigger_btn.h"

namespace fivefold {

void registerPresentation() {
    ff::App::addInstaller("sprites", [](ff::World& world, const ff::RunOptions&) {
        world.provide<ff::SpriteLibrary>(std::make_shared<ff::SpriteLibrary>(paintSprites()));
    });
    // Buttons in data can play sounds.
    ff::registerUiAction<ff::AudioSource>("play", &ff::AudioSource::play);
    // Camera and display components.
    ff::registerComponent<CustomLockCameraY>("CustomLockCameraY")
        .field("m_YPosition", &CustomLockCameraY::m_YPosition);
    ff::registerComponent<ReloadSceneTool>("ReloadSceneTool");
    ff::registerComponent<NotchFit>("NotchFit").field("bias", &NotchFit::bias);
    ff::registerComponent<TriggerBtn>("TriggerBtn")
        .field("normalObj", &TriggerBtn::normalObj)
        .field("selectObj", &TriggerBtn::selectObj)
        .field("isSelected", &TriggerBtn::isSelected);
    ff::registerComponent<MyCamera>("MyCamera")
        .field("enemy", &MyCamera::enemy)
        .field("player", &MyCamera::player)
        .field("offset", &MyCamera::offset);
    ff::registerComponent<FixCameraWidth>("FixCameraWidth");
    ff::registerComponent<LoadingBar>("LoadingBar").field("duration", &LoadingBar::duration);
}

}  // namespace fivefold
