// Registers the presentation module's types.
#include "game/registration.h"

#include "engine/app/game_definition.h"
#include "engine/audio/audio_source.h"
#include "engine/devtools/dev_tools.h"
#include "game/presentation/sprites.h"
#include "engine/ui/actions.h"
#include "engine/scene/fields.h"
#include "game/presentation/custom_lock_camera_y.h"
#include "game/presentation/fix_camera_width.h"
#include "game/presentation/dev_tools_panels.h"
#include "game/presentation/loading_bar.h"
#include "game/presentation/my_camera.h"
#include "game/presentation/notch_fit.h"
#include "game/presentation/player_comforts.h"
#include "game/presentation/reload_scene_tool.h"
#include "game/presentation/scroll_rect_auto_adsorption.h"
#include "game/presentation/trigger_btn.h"

namespace fivefold {

void registerPresentation(ff::GameDefinition& game) {
    ff::TypeRegistry& types = game.types;
    // The library is painted when the installer runs, not at registration, and each run of it
    // gives that world a library of its own.
    game.addRunInstaller("sprites", [](ff::World& world, const ff::RunOptions&) {
        world.provide<ff::SpriteLibrary>(std::make_shared<ff::SpriteLibrary>(paintSprites()));
    });
    // Development runs that draw frames have an inspector; the game adds its panels.
    game.addRunInstaller("inspector", [](ff::World& world, const ff::RunOptions&) {
        // A world without an inspector is passed over silently, so the inspector has to be
        // provided before this installer runs for the panels to appear.
        if (auto* inspector = world.findService<ff::Inspector>()) AddInspectorPanels(*inspector);
    });
    // Buttons in data can play sounds.
    ff::registerUiAction<ff::AudioSource>(types, "play", &ff::AudioSource::play);
    // Camera and display components.
    ff::registerComponent<CustomLockCameraY>(types, "CustomLockCameraY")
        .field("m_YPosition", &CustomLockCameraY::m_YPosition);
    ff::registerComponent<ReloadSceneTool>(types, "ReloadSceneTool");
    // A positive bias moves the rectangle down: on a 1080 x 2400 screen (ratio 2.22) a bias of 80
    // takes an anchored y of -40 to -120. The default of 0 changes nothing.
    ff::registerComponent<NotchFit>(types, "NotchFit").field("bias", &NotchFit::bias);
    ff::registerComponent<TriggerBtn>(types, "TriggerBtn")
        .field("normalObj", &TriggerBtn::normalObj)
        .field("selectObj", &TriggerBtn::selectObj)
        .field("isSelected", &TriggerBtn::isSelected);
    // Both characters must be set, since the late step returns early when either is missing; an
    // offset left at zero puts the camera at the player's own position.
    ff::registerComponent<MyCamera>(types, "MyCamera")
        .field("enemy", &MyCamera::enemy)
        .field("player", &MyCamera::player)
        .field("offset", &MyCamera::offset);
    // Has no field because it rescales the size authored on its object's Camera: 9.6 becomes 12 on
    // a 1080 x 2400 screen.
    ff::registerComponent<FixCameraWidth>(types, "FixCameraWidth");
    // Half the duration already shows the bar at 0.75, from 0.5 * (2 - 0.5); zero or less shows it
    // full at once.
    ff::registerComponent<LoadingBar>(types, "LoadingBar").field("duration", &LoadingBar::duration);
    ff::registerComponent<PlayerComforts>(types, "PlayerComforts");
    // The page count sets the stops that Init lays out: 5 horizontal pages rest at 0, 0.25, 0.5,
    // 0.75 and 1. Below 1, Init logs an error and the view stays idle.
    ff::registerComponent<ScrollRect_AutoAdsorption>(types, "ScrollRect_AutoAdsorption")
        .field("scrollRectType", &ScrollRect_AutoAdsorption::scrollRectType)
        .field("totalPage", &ScrollRect_AutoAdsorption::totalPage);
}

}  // namespace fivefold
