// The headless rounds shared by the mini-game benchmarks (bench/game_round.h).
#include "bench/game_round.h"

#include "engine/core/log.h"
#include "game/shell/save_manager.h"
#include "game/ui/ui_manager.h"

#include <chrono>
#include <stdexcept>
#include <string>

namespace ffbench {
namespace {

using Clock = std::chrono::steady_clock;

// Ten minutes of game time: a run whose round has not ended by then is stuck.
constexpr std::uint64_t kMaxFrames = 60 * 600;

// A null panel counts as hidden, so callers can pass a lookup's result straight in.
bool shown(const ff::UiPanel* panel) { return panel && panel->isShown(); }

bool viewShown(const fivefold::UIManager& ui, const char* name) {
    return shown(fivefold::UIManager::LookUp(ui.uIViewDic, name));
}

bool popupShown(const fivefold::UIManager& ui, const char* name) {
    return shown(fivefold::UIManager::LookUp(ui.uIPopupDic, name));
}

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

// The member dir is constructed before this body runs, so its path is ready for the log file.
RunLog::RunLog() {
    ff::log::Options options;
    options.consoleLevel = spdlog::level::warn;
    options.file = dir.path() / "fivefold.log";
    ff::log::configure(options);
}

bool resultShown(const fivefold::UIManager& ui) {
    return popupShown(ui, "UIPopup - Victory") || popupShown(ui, "UIPopup - Defeat");
}

// Steps the app until the main menu has been shown and then hidden, which starts the round, and on
// until a result popup is up.
RoundFigures playRound(const std::filesystem::path& dir, const char* scene, int round) {
    const Clock::time_point begin = Clock::now();
    ff::App app(gameRunOptions(dir / "save.db"), gameDefinition());
    // Before the first frame, so the boot routine reads them.
    app.save().setInt(fivefold::SaveKeys::PlayingLevel, round);
    app.save().setString(fivefold::SaveKeys::PlayingSceneName, scene);

    RoundFigures f;
    Clock::time_point roundBegin{};
    double roundClockBegin = 0.0;
    bool menuSeen = false, playing = false, ended = false;
    // The limit of 36'000 frames covers boot and loading as well as the round.
    for (std::uint64_t frame = 1; frame <= kMaxFrames && !ended; ++frame) {
        app.step();
        // Counted before the start is detected below, so the start tap's frame is left out and the
        // popup's frame is included: a start at frame 200 and a popup at frame 1'400 give 1'200.
        if (playing) ++f.roundFrames;
        // Exists must come first, as Instance is used below only once it holds.
        if (!fivefold::UIManager::Exists(app.world()) || app.world().activeScene().name != scene) continue;
        const fivefold::UIManager& ui = fivefold::UIManager::Instance(app.world());
        if (!playing) {
            // The start tap's frame hides the main menu: the round begins after it.
            const bool menu = viewShown(ui, "View - Main Menu");
            // Latched, because the menu is also hidden while the game is still loading; without it
            // the round would begin too early.
            menuSeen = menuSeen || menu;
            if (!menuSeen || menu) continue;
            playing = true;
            roundBegin = Clock::now();
            roundClockBegin = app.clockSeconds();
        }
        f.won = popupShown(ui, "UIPopup - Victory") ? 1 : 0;
        ended = resultShown(ui);
    }
    const Clock::time_point end = Clock::now();
    // Leaving here keeps the figures below from being worked out from a roundBegin that may never
    // have been set.
    if (!ended) throw std::runtime_error(std::string(scene) + ": the round never reached its result popup");
    f.wallSeconds = seconds(begin, end);
    f.bootWallSeconds = seconds(begin, roundBegin);
    f.roundGameSeconds = app.clockSeconds() - roundClockBegin;
    f.roundWallSeconds = seconds(roundBegin, end);
    return f;
}

// Expects a benchmark registered with manual time, since each run reports its own wall time. A
// fresh directory for each run keeps one run's save from reaching the next.
void headlessRounds(benchmark::State& state, const char* scene) {
    const RunLog runLog;
    RoundFigures sum;
    for (auto _ : state) {
        fftest::TempDir dir;  // the run's save and events file
        try {
            const RoundFigures f = playRound(dir.path(), scene, kBenchRound);
            state.SetIterationTime(f.wallSeconds);
            sum.bootWallSeconds += f.bootWallSeconds;
            sum.roundFrames += f.roundFrames;
            sum.roundGameSeconds += f.roundGameSeconds;
            sum.roundWallSeconds += f.roundWallSeconds;
            sum.won += f.won;
        } catch (const std::exception& e) {
            // One failed run ends the benchmark with its message and no counters.
            state.SkipWithError(e.what());
            return;
        }
    }
    // Guards the divisions below when no round was timed.
    if (sum.roundWallSeconds <= 0.0) return;
    const auto runs = static_cast<double>(state.iterations());
    // A ratio of sums, so longer rounds weigh more: 1'000 frames in 1 s and 1'000 in 3 s give 500
    // a second, not the 667 that averaging the two rates would.
    state.counters["frames_per_s"] = static_cast<double>(sum.roundFrames) / sum.roundWallSeconds;
    state.counters["game_per_wall"] = sum.roundGameSeconds / sum.roundWallSeconds;
    state.counters["round_frames"] = static_cast<double>(sum.roundFrames) / runs;
    state.counters["boot_ms"] = sum.bootWallSeconds * 1e3 / runs;
    state.counters["won"] = sum.won / runs;
}

}  // namespace ffbench
