// Start-up of a game run and its frames.
#include "engine/app/app.h"

#include "engine/assets/project_settings.h"
#include "engine/audio/audio_backend.h"
#include "engine/camera/camera_brain.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/devtools/dev_tools.h"
#include "engine/particles/particle_emitter.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"

namespace ff {
namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kInBrowser = true;
#else
constexpr bool kInBrowser = false;
#endif

}  // namespace

App::App(const RunOptions& options, std::shared_ptr<const GameDefinition> game)
    : options_(options), game_(std::move(game)) {
    try {
        if (options_.savePath.empty()) options_.savePath = defaultSavePath();
    } catch (const SaveStoreError& e) {
        throw StartError(std::string(e.what()) + "; give the save's path with --save PATH");
    }

    ProjectSettings settings;
    try {
        settings = loadProjectSettings(options_.dataDir);
    } catch (const std::exception& e) {
        throw StartError(e.what());
    }
    if (settings.scenes.empty())
        throw StartError((options_.dataDir / "project.json").string() + ": lists no scenes to start with");

    // The world shares the definition's registry, which lives as long as the definition.
    world_ = std::make_unique<World>(settings,
                                     std::shared_ptr<const TypeRegistry>(game_, &game_->types));
    installPhysics(*world_);
    // Before the renderer subscribes: cameras resolve before the frame is drawn.
    installVirtualCameras(*world_);
    const Presentation presentation = presentationOf(options_);
    // Automation runs frames on command, on the virtual clock, even in a window.
    if (presentation == Presentation::Window && !options_.control)
        world_->setClock(std::make_unique<WallClock>());
    else
        world_->setClock(std::make_unique<VirtualClock>(secondsToTicks(options_.frameDelta)));

    // First, so a run that cannot show what it was asked to stops before anything else opens.
    try {
        openPresentation(presentation);
    } catch (const std::exception& e) {
        throw StartError(e.what());
    }

    try {
        save_ = SqliteKvStore::open(options_.savePath);
        openLogFile();
        // Before the store: clips decoded while a backend exists are prepared for it.
        world_->provide<AudioBackend>(makeAudioBackend(presentation != Presentation::Window));
        assets_ = std::make_shared<AssetStore>(*world_, options_.dataDir);
    } catch (const std::exception& e) {
        throw StartError(e.what());
    }
    world_->provide<KvStore>(save_);
    world_->provide<AssetStore>(assets_);
    // Shipped data that cannot be loaded ends a run nobody watches, with status 1; a window
    // stays up for the game's own message about it.
    if (presentation != Presentation::Window)
        assets_->loadFailed.subscribe(
            [stop = stop_](const std::string&) { stop->fail("the game data cannot be loaded"); });
    // What the run was started with, the resolved save path and seed included, for services
    // that keep files beside the save or draw from a generator of their own. A run without a
    // seed gets a fresh one.
    const std::uint64_t seed = options_.seed.value_or(std::random_device{}());
    options_.seed = seed;
    world_->random().seed(seed);
    world_->provide<RunOptions>(std::make_shared<RunOptions>(options_));
    world_->provide<StopRequest>(stop_);

    static const char* const kinds[] = {"headless", "offscreen", "windowed"};
    log::info("Fivefold {} starting: {} run at {}x{}, seed {}, save {}, data {}", FIVEFOLD_VERSION,
              kinds[static_cast<int>(presentation)], screen_.x, screen_.y, seed,
              options_.savePath.string(), options_.dataDir.string());

    for (const auto& [name, install] : game_->runInstallers()) {
        try {
            install(*world_, options_);
        } catch (const std::exception& e) {
            throw StartError("installing \"" + name + "\": " + e.what());
        }
    }

    const std::string first = settings.scenes.front();
    (void)assets_->loadScene(first);
}

void App::openPresentation(Presentation presentation) {
    if (presentation == Presentation::Headless) {
        resizeScreen({options_.width, options_.height});
        return;
    }
    PlatformOptions platform;
    platform.surface = presentation == Presentation::Window ? Surface::Window : Surface::Offscreen;
    platform.size = {options_.width, options_.height};
    // Frames on command or offscreen run as fast as they can; in the browser the page's
    // animation frames pace the loop, and nothing may block it.
    const bool paced = presentation == Presentation::Window && !options_.control && !kInBrowser;
    platform.vsync = paced;
    platform.maxFramesPerSecond = paced ? 60.0 : 0.0;
    platform_ = std::make_unique<Platform>(platform);
    if (presentation == Presentation::Window) {
        windowMode_ = std::make_shared<WindowMode>();
        windowMode_->fullscreen = platform_->fullscreen();
        world_->provide<WindowMode>(windowMode_);
    }
    text_ = TextEngine::create();
    world_->provide<TextEngine>(text_);
    RenderSettings settings;
    settings.antiAliasing = options_.antiAliasing;
    renderer_ =
        std::make_unique<Renderer>(platform_->api(), *text_, platform_->screenSize(), settings);
    renderService_ = std::make_unique<RenderService>(*world_, *platform_, *renderer_);
    renderService_->setFrameSource([this](ParticleBatch& particles, UiDrawList& list) {
        collectParticles(*world_, particles);
        UiSystem::of(*world_).buildDrawList(list);
    });
    if (options_.dev)
        inspectorOverlay_ = std::make_unique<InspectorOverlay>(*world_, installInspector(*world_),
                                                               *platform_, *renderService_);
    resizeScreen(platform_->screenSize());
}

void App::resizeScreen(glm::ivec2 size) {
    screen_ = size;
    UiSystem::of(*world_).setScreenSize(glm::vec2(size));
}

void App::openLogFile() {
    const std::filesystem::path file =
        options_.logFile.value_or(options_.savePath.parent_path() / "fivefold.log");
    try {
        logFile_ = std::make_unique<log::FileSink>(file, *log::parseLevel(options_.logLevel));
    } catch (const std::exception& e) {
        throw StartError("cannot open the log file " + file.string() + ": " + e.what());
    }
}

void App::finish() {
    if (finished_) return;
    finished_ = true;
    stop_->ending.raise();
}

void App::step() {
    if (platform_) {
        platform_->pumpEvents(world_->input());
        if (windowMode_) applyWindowMode();
        if (platform_->screenSize() != screen_) resizeScreen(platform_->screenSize());
    }
    world_->step();
    if (platform_) platform_->present();
}

void App::applyWindowMode() {
    if (windowMode_->requested) {
        platform_->setFullscreen(*windowMode_->requested);
        windowMode_->requested.reset();
    }
    windowMode_->fullscreen = platform_->fullscreen();
}

Image App::screenshot() {
    if (!renderService_) throw std::logic_error("this run renders nothing (use --offscreen)");
    return renderService_->redraw();
}

bool App::limitReached() const {
    if (options_.frames && framesRun() >= *options_.frames) return true;
    if (options_.seconds && clockSeconds() + 1e-9 >= *options_.seconds) return true;
    return false;
}

}  // namespace ff
