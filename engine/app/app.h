// One running game: the world, its save store and asset store, the clock and the screen.
#pragma once

#include "engine/app/game_definition.h"
#include "engine/app/options.h"
#include "engine/app/stop_request.h"
#include "engine/app/stop_signal.h"
#include "engine/core/log.h"
#include "engine/overlay/dev_tools_overlay.h"
#include "engine/assets/asset_store.h"
#include "engine/platform/platform.h"
#include "engine/platform/window_mode.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/render_service.h"
#include "engine/render/text.h"
#include "engine/save/kv_store.h"
#include "engine/scene/world.h"

#include <functional>
#include <memory>
#include <string>

namespace ff {

struct StartError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class App {
public:
    // Opens the save store, reads the project settings and the catalogue and asks for the
    // first scene in build order, which is created at the start of the first frame.
    // Throws StartError with a one-line reason when any of that fails.
    // The world is made with the game's types; the game's run installers set it up.
    App(const RunOptions& options, std::shared_ptr<const GameDefinition> game);

    // One frame: platform events into input, the world's frame (which renders when this run
    // renders), then the frame shown.
    void step();
    World& world() { return *world_; }
    AssetStore& assets() { return *assets_; }
    KvStore& save() { return *save_; }
    const RunOptions& options() const { return options_; }
    const GameDefinition& game() const { return *game_; }
    // The drawable size in pixels: the window's, or the virtual screen's.
    int screenWidth() const { return screen_.x; }
    int screenHeight() const { return screen_.y; }
    bool renders() const { return renderer_ != nullptr; }
    // The current state drawn again and read back: what the last frame showed, without the
    // objects removed at its end. Throws std::logic_error when the run renders nothing.
    Image screenshot();
    // True once the window was closed, game code asked the world's StopRequest to stop, or
    // SIGINT or SIGTERM came.
    bool quitRequested() const {
        return (platform_ && platform_->quitRequested()) || stop_->requested() || stopSignalled();
    }
    std::uint64_t framesRun() const { return world_->time().frameCount; }
    // The real clock (virtual in headless runs) in seconds since start.
    double clockSeconds() const { return ticksToSeconds(world_->time().realTime); }
    // True once --frames or --seconds have run.
    bool limitReached() const;
    // The run is over: tells the game once (StopRequest::ending); the world stays whole.
    void finish();

private:
    void openPresentation(Presentation presentation);
    // The log file beside the save (or --log-file), once the save store is this run's.
    void openLogFile();
    void resizeScreen(glm::ivec2 size);
    // Carries out the game's fullscreen wish and tells it what the window is now.
    void applyWindowMode();

    RunOptions options_;
    std::shared_ptr<const GameDefinition> game_;
    std::unique_ptr<World> world_;
    std::shared_ptr<KvStore> save_;
    std::shared_ptr<AssetStore> assets_;
    std::shared_ptr<TextEngine> text_;
    std::unique_ptr<Platform> platform_;
    std::shared_ptr<WindowMode> windowMode_;  // windowed runs only
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<RenderService> renderService_;
    std::unique_ptr<InspectorOverlay> inspectorOverlay_;  // development runs that draw only
    glm::ivec2 screen_;
    std::shared_ptr<StopRequest> stop_ = std::make_shared<StopRequest>();
    bool finished_ = false;
    std::unique_ptr<log::FileSink> logFile_;
};

}  // namespace ff
