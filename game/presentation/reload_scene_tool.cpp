// The scene reload key of development runs.
#include "game/presentation/reload_scene_tool.h"

#include "engine/app/options.h"
#include "engine/assets/asset_store.h"
#include "engine/scene/world.h"

namespace fivefold {

namespace {

// Worlds built without the runner's options (tests, tools) are not development runs.
bool developmentRun(const ff::World& world) {
    return world.hasService<ff::RunOptions>() && world.service<ff::RunOptions>().dev;
}

}  // namespace

void ReloadSceneTool::frameStep() {
    if (!world().input().keyDown("R") || !developmentRun(world())) return;
    // Not awaited: the new copy of the scene replaces this one, this component included.
    (void)world().service<ff::AssetStore>().reloadActiveScene();
}

}  // namespace fivefold
