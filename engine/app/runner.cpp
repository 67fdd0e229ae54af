// The runner: options, logging, the run loop, recordings and replays, and clean exits.
#include "engine/app/runner.h"

#include "engine/app/app.h"
#include "engine/app/control.h"
#include "engine/app/replay.h"
#include "engine/app/stop_request.h"
#include "engine/app/stop_signal.h"
#include "engine/core/log.h"
#include "engine/render/png.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/browser_run.h"
#endif

#include <iostream>
#include <thread>

namespace ff {
namespace {

// Takes the process from its command line to an exit status. runMain settles the data folder,
// options, logging and signals, then hands over to the browser, to runReplay, or to a live run
// through runLoop or runControl. Live runs and replays both finish the app before their final
// state is read, so the two states are taken at the same point. Failures along the way are logged
// and turned into a status.
std::filesystem::path dataDirFrom(const std::filesystem::path& builtIn) {
    // A variable that is set but empty counts as not set, so the built-in folder is used.
    if (const char* env = std::getenv("FIVEFOLD_DATA"); env && *env) return env;
    return builtIn;
}

// Runs frames until the limit or a signal. Windowed runs pace themselves to 60 frames a second.
int runLoop(App& app) {
    const bool paced = !app.options().headless;
    const auto frame = std::chrono::microseconds(16'667);
    auto next = std::chrono::steady_clock::now();
    std::string reported;
    // Both conditions are tested between steps, so a frame that has begun is completed.
    while (!app.limitReached() && !app.quitRequested()) {
        app.step();
        const ActiveScene& scene = app.world().activeScene();
        // Only a change of name is logged; loading a scene with the same name again passes
        // silently.
        if (scene.name != reported) {
            reported = scene.name;
            log::info("frame {}: scene \"{}\" (build index {}) is running with {} root objects",
                      app.framesRun(), scene.name, scene.buildIndex, app.world().roots().size());
        }
        if (paced) {
            // Deadlines advance by a fixed amount from the start, not from now, so delays do not
            // add up. After a frame of 20 ms the next deadline is only about 13.3 ms away.
            next += frame;
            std::this_thread::sleep_until(next);
        }
    }
    log::info("ran {} frames ({:.2f} s of game time); exiting", app.framesRun(),
              app.world().time().time());
    return 0;
}

// A run that stopped because it could not go on says why and exits 1.
int exitStatus(App& app, int status) {
    const StopRequest& stop = app.world().service<StopRequest>();
    if (!stop.failed()) return status;
    log::error("stopping: {}", stop.reason());
    return 1;
}

int writeScreenshot(App& app, const std::filesystem::path& path) {
    try {
        writePng(app.screenshot(), path);
        log::info("screenshot of frame {} written to {}", app.framesRun(), path.string());
        return 0;
    } catch (const std::exception& e) {
        log::error("cannot write the screenshot: {}", e.what());
        return 1;
    }
}

// Plays the recording back on a fresh save (a temporary one unless --save names one) and
// reports whether it ended as recorded.
int runReplay(const RunOptions& given, std::shared_ptr<const GameDefinition> game) {
    // Declared outside the block that holds the App, since the feed refers to the recording and
    // the save lies in the scratch folder; both must outlive the App.
    Recording recording;
    std::optional<TemporaryFolder> scratch;
    RunOptions options;
    try {
        recording = readRecording(*given.replay);
        options = replayOptions(given, recording);
        if (options.savePath.empty()) {
            scratch.emplace();
            options.savePath = scratch->path() / "save.db";
        } else if (std::filesystem::exists(options.savePath)) {
            log::error("cannot replay: a replay starts from a fresh save, and {} already exists",
                       options.savePath.string());
            return 1;
        }
    } catch (const std::exception& e) {
        log::error("cannot replay: {}", e.what());
        return 1;
    }
    log::info("replaying {}: {} frames of {} recorded by version {}, seed {}", given.replay->string(),
              recording.frames, recording.autoplay.empty() ? "input" : "the " + recording.autoplay + " agent's moves",
              recording.version, recording.seed);
    try {
        App app(options, std::move(game));
        feedRecording(app, recording);
        runLoop(app);
        app.finish();
        // The comparison reads the app's world, so it has to happen while the App is still alive.
        return reportReplay(recording, app);
    } catch (const StartError& e) {
        log::error("cannot start: {}", e.what());
        return 1;
    }
}

}  // namespace

int runMain(int argc, char** argv, std::shared_ptr<const GameDefinition> game,
            const std::filesystem::path& dataDir) {
    auto parsed = parseOptions(argc, argv, dataDirFrom(dataDir), game->subcommands());
    if (auto* exit = std::get_if<ExitNow>(&parsed)) return exit->status;
    const RunOptions options = std::get<RunOptions>(parsed);

    // The log file joins once the run holds its save store (see App).
    log::Options logOptions;
    logOptions.consoleLevel = *log::parseLevel(options.logLevel);
    log::configure(logOptions);
    catchStopSignals();
#ifdef __EMSCRIPTEN__
    return runInBrowser(options, std::move(game));
#endif
    // The game is moved here or into the App below, never both, because this branch returns.
    if (options.replay) return runReplay(options, std::move(game));

    try {
        App app(options, std::move(game));
        // Declared after the App so that it is destroyed first; its destructor still reaches into
        // the app's input.
        std::optional<Recorder> recorder;
        if (options.record) recorder.emplace(app, *options.record);
        int status = exitStatus(app, options.control ? runControl(app) : runLoop(app));
        app.finish();
        // finish() comes before the status test on purpose: a failed run still gets its final
        // state written, and an earlier nonzero status is kept.
        if (recorder && !recorder->finish() && status == 0) status = 1;
        if (status == 0 && options.screenshot) status = writeScreenshot(app, *options.screenshot);
        spdlog::default_logger()->flush();
        return status;
    } catch (const StartError& e) {
        log::error("cannot start: {}", e.what());
        return 1;
    }
}

}  // namespace ff
