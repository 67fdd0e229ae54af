// One running game: the world, its save store and asset store, the clock and the screen.
#pragma once

#include "engine/app/options.h"
#include "engine/assets/asset_store.h"
#include "engine/save/kv_store.h"
#include "engine/scene/world.h"

#include <memory>

namespace ff {

struct StartError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class App {
public:
    // Opens the save store, reads the project settings and the catalogue and asks for the
    // first scene in build order, which is created at the start of the first frame.
    // Throws StartError with a one-line reason when any of that fails.
    App(const RunOptions& options, void (*registerGame)());

    void step();
    World& world() { return *world_; }
    AssetStore& assets() { return *assets_; }
    KvStore& save() { return *save_; }
    const RunOptions& options() const { return options_; }
    int screenWidth() const { return options_.width; }
    int screenHeight() const { return options_.height; }
    std::uint64_t framesRun() const { return world_->time().frameCount; }
    // The real clock (virtual in headless runs) in seconds since start.
    double clockSeconds() const { return ticksToSeconds(world_->time().realTime); }
    // True once --frames or --seconds have run.
    bool limitReached() const;

private:
    RunOptions options_;
    std::unique_ptr<World> world_;
    std::shared_ptr<KvStore> save_;
    std::shared_ptr<AssetStore> assets_;
};

}  // namespace ff
