// The scene reload key of development runs.
#include "game/presentation/reload_scene_tool.h"

#include "engine/assets/asset_store.h"
#include "engine/scene/world.h"
#include "game/presentation/development_run.h"

namespace fivefold {

void ReloadSceneTool::frameStep() {
    if (!world().input().keyDown("R") || !DevelopmentRun(world())) return;
    // Not awaited: the new copy of the scene replaces this one, this component included.
    (void)world().service<ff::AssetStore>().reloadActiveScene();
}

}  // namespace fivefold
