// Start-up of a game run and its frames.
#include "engine/app/app.h"

#include "engine/assets/project_settings.h"
#include "engine/audio/audio_assets.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace ff {

App::App(const RunOptions& options, void (*registerGame)()) : options_(options) {
    if (options_.savePath.empty()) options_.savePath = defaultSavePath();
    registerAudio();
    registerGame();

    ProjectSettings settings;
    try {
        settings = loadProjectSettings(options_.dataDir);
    } catch (const std::exception& e) {
        throw StartError(e.what());
    }
    if (settings.scenes.empty())
        throw StartError((options_.dataDir / "project.json").string() + ": lists no scenes to start with");

    world_ = std::make_unique<World>(settings);
    if (options_.headless || options_.control)
        world_->setClock(std::make_unique<VirtualClock>(secondsToTicks(options_.frameDelta)));
    else
        world_->setClock(std::make_unique<WallClock>());

    try {
        save_ = SqliteKvStore::open(options_.savePath);
        // Before the store: clips decoded while a backend exists are prepared for it.
        world_->provide<AudioBackend>(makeAudioBackend(options_.headless));
        assets_ = std::make_shared<AssetStore>(*world_, options_.dataDir);
    } catch (const std::exception& e) {
        throw StartError(e.what());
    }
    world_->provide<KvStore>(save_);
    world_->provide<AssetStore>(assets_);

    const std::uint64_t seed = options_.seed.value_or(std::random_device{}());
    Random::shared().seed(seed);
    log::info("Fivefold {} starting: {} run, seed {}, save {}, data {}", FIVEFOLD_VERSION,
              options_.headless ? "headless" : "windowed", seed, options_.savePath.string(),
              options_.dataDir.string());

    const std::string first = settings.scenes.front();
    (void)assets_->loadScene(first);
}

void App::step() { world_->step(); }

bool App::limitReached() const {
    if (options_.frames && framesRun() >= *options_.frames) return true;
    if (options_.seconds && clockSeconds() + 1e-9 >= *options_.seconds) return true;
    return false;
}

}  // namespace ff
