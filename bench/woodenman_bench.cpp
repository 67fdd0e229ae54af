// Whole-game benchmark: "WoodenMan" headless with 20 runners (round 3: nineteen AI runners and
// the player), the game's own data booted in this process as `fivefold --headless --autoplay`
// boots it, the autoplay agent playing by injected pointer input. One iteration is one run from
// the first frame (boot, loading, start screen) to the frame the result popup comes up; the
// round is its part from the start tap to that popup.
// Goal: at least 10000 frames per wall second on one core over the round (counter
// frames_per_s); game_per_wall is the round's game seconds (the run's virtual clock) per wall
// second, boot_ms the wall time before the start tap, won the share of rounds won.
// BM_WoodenManLongRun (below) is the memory of one long run.
#include "bench/bench_support.h"
#include "engine/core/log.h"
#include "game/shell/save_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRound = 3;  // the round whose table fields nineteen AI runners
// Ten minutes of game time: a run whose round has not ended by then is stuck.
constexpr std::uint64_t kMaxFrames = 60 * 600;

bool panelShown(const fivefold::UiDic<ff::UiView>& dic, const char* name) {
    const ff::UiView* view = fivefold::UIManager::LookUp(dic, name);
    return view && view->isShown();
}

bool popupShown(const fivefold::UIManager& ui, const char* name) {
    const ff::UiPopup* popup = fivefold::UIManager::LookUp(ui.uIPopupDic, name);
    return popup && popup->isShown();
}

struct RoundFigures {
    double wallSeconds = 0.0;       // first frame to the result popup
    double bootWallSeconds = 0.0;   // first frame to the start tap
    std::uint64_t roundFrames = 0;  // start tap to the result popup
    double roundGameSeconds = 0.0;  // the run's clock over the round
    double roundWallSeconds = 0.0;
    int won = 0;
};

// Info lines to a log file, as a player's run writes them; the console stays quiet.
struct RunLog {
    RunLog() {
        ff::log::Options options;
        options.consoleLevel = spdlog::level::warn;
        options.file = dir.path() / "fivefold.log";
        ff::log::configure(options);
    }
    fftest::TempDir dir;
};

RoundFigures playRound(const fs::path& dir) {
    ff::App app(ffbench::gameRunOptions(dir / "save.db"), ffbench::gameDefinition());
    // Before the first frame, so the boot routine reads it.
    app.save().setInt(fivefold::SaveKeys::PlayingLevel, kRound);
    app.save().setString(fivefold::SaveKeys::PlayingSceneName, "WoodenMan");

    RoundFigures f;
    const Clock::time_point begin = Clock::now();
    Clock::time_point roundBegin{};
    double roundClockBegin = 0.0;
    bool racing = false, ended = false;
    for (std::uint64_t frame = 1; frame <= kMaxFrames && !ended; ++frame) {
        app.step();
        if (racing) ++f.roundFrames;
        if (!fivefold::UIManager::Exists(app.world()) || app.world().activeScene().name != "WoodenMan") continue;
        const fivefold::UIManager& ui = fivefold::UIManager::Instance(app.world());
        if (!racing && panelShown(ui.uIViewDic, "View - WoodenMan")) {
            // The start tap's frame shows the race's view: the round begins after it.
            racing = true;
            roundBegin = Clock::now();
            roundClockBegin = app.clockSeconds();
        }
        f.won = racing && popupShown(ui, "UIPopup - Victory") ? 1 : 0;
        ended = racing && (f.won == 1 || popupShown(ui, "UIPopup - Defeat"));
    }
    const Clock::time_point end = Clock::now();
    if (!ended) throw std::runtime_error("the round never reached its result popup");
    f.wallSeconds = std::chrono::duration<double>(end - begin).count();
    f.bootWallSeconds = std::chrono::duration<double>(roundBegin - begin).count();
    f.roundGameSeconds = app.clockSeconds() - roundClockBegin;
    f.roundWallSeconds = std::chrono::duration<double>(end - roundBegin).count();
    return f;
}

void BM_WoodenManHeadless(benchmark::State& state) {
    const RunLog runLog;

    RoundFigures sum;
    for (auto _ : state) {
        fftest::TempDir dir;  // the run's save and events file
        try {
            const RoundFigures f = playRound(dir.path());
            state.SetIterationTime(f.wallSeconds);
            sum.bootWallSeconds += f.bootWallSeconds;
            sum.roundFrames += f.roundFrames;
            sum.roundGameSeconds += f.roundGameSeconds;
            sum.roundWallSeconds += f.roundWallSeconds;
            sum.won += f.won;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    if (sum.roundWallSeconds <= 0.0) return;
    const auto runs = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = static_cast<double>(sum.roundFrames) / sum.roundWallSeconds;
    state.counters["game_per_wall"] = sum.roundGameSeconds / sum.roundWallSeconds;
    state.counters["round_frames"] = static_cast<double>(sum.roundFrames) / runs;
    state.counters["boot_ms"] = sum.bootWallSeconds * 1e3 / runs;
    state.counters["won"] = sum.won / runs;
}
BENCHMARK(BM_WoodenManHeadless)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

// Memory of a long run: one headless process plays "WoodenMan" round after round (when a claim
// moves on to the next game, the race's scene is loaded again) for range(0) wall seconds. Goal: the resident set
// stays flat; rss_growth_kB_per_round is its growth from the tenth round to the last, per round.
double residentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

void BM_WoodenManLongRun(benchmark::State& state) {
    const RunLog runLog;
    for (auto _ : state) {
        fftest::TempDir dir;
        ff::App app(ffbench::gameRunOptions(dir / "save.db"), ffbench::gameDefinition());
        app.save().setString(fivefold::SaveKeys::PlayingSceneName, "WoodenMan");
        const Clock::time_point end = Clock::now() + std::chrono::seconds(state.range(0));
        int rounds = 0;
        double rssAtTen = 0.0;
        bool ended = false, reloading = false;
        while (Clock::now() < end) {
            app.step();
            if (!fivefold::UIManager::Exists(app.world())) continue;
            if (app.world().activeScene().name != "WoodenMan") {
                // The claim went on to the next game: back to the race.
                if (rounds > 0 && !reloading) (void)app.assets().loadScene("WoodenMan");
                reloading = true;
                continue;
            }
            reloading = false;
            const fivefold::UIManager& ui = fivefold::UIManager::Instance(app.world());
            const bool result = popupShown(ui, "UIPopup - Victory") || popupShown(ui, "UIPopup - Defeat");
            if (result && !ended && ++rounds == 10) rssAtTen = residentMegabytes();
            ended = result;
        }
        state.counters["rounds"] = rounds;
        state.counters["rss_MB"] = residentMegabytes();
        if (rounds > 10)
            state.counters["rss_growth_kB_per_round"] =
                (residentMegabytes() - rssAtTen) * 1e3 / (rounds - 10);
    }
}
BENCHMARK(BM_WoodenManLongRun)->Arg(300)->Iterations(1)->Unit(benchmark::kSecond);
