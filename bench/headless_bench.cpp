// Whole-game benchmarks: each of the five mini-games headless at round 3 (the race with 20
// runners: nineteen AI runners and the player), played by the autoplay agent from the boot to its
// result popup, five runs each (bench/game_round.h has the figures). Goal: every game's
// frames_per_s over the round at least the peer's bare red-light crowd at 20 runners on one core
// (tools/bench.sh puts them side by side).
// BM_WoodenManLongRun (below) is the memory of one long run.
#include "bench/game_round.h"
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

using Clock = std::chrono::steady_clock;

void BM_WoodenManHeadless(benchmark::State& state) { ffbench::headlessRounds(state, "WoodenMan"); }
void BM_BuckleSugarHeadless(benchmark::State& state) { ffbench::headlessRounds(state, "BuckleSugar"); }
void BM_TugOfWarHeadless(benchmark::State& state) { ffbench::headlessRounds(state, "TugOfWar"); }
void BM_GlassBridgeHeadless(benchmark::State& state) { ffbench::headlessRounds(state, "GlassBridge"); }
void BM_SmashFangBaoHeadless(benchmark::State& state) { ffbench::headlessRounds(state, "SmashFangBao"); }

void headlessRuns(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_WoodenManHeadless)->Apply(headlessRuns);
BENCHMARK(BM_BuckleSugarHeadless)->Apply(headlessRuns);
BENCHMARK(BM_TugOfWarHeadless)->Apply(headlessRuns);
BENCHMARK(BM_GlassBridgeHeadless)->Apply(headlessRuns);
BENCHMARK(BM_SmashFangBaoHeadless)->Apply(headlessRuns);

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
    const ffbench::RunLog runLog;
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
            const bool result = ffbench::resultShown(ui);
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
