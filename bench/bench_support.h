// What the benchmarks share: the game booted as the executable boots it, and CPU time over all
// of the process's threads (the software driver rasterises on threads of its own).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "engine/app/app.h"
#include "engine/app/engine_types.h"
#include "engine/core/log.h"
#include "engine/render/render_stats.h"
#include "game/game.h"

namespace ffbench {

// A headless autoplay run of the game's own data (seed 1) saving to `savePath`. The data is the
// executable's: $FIVEFOLD_DATA, else the source tree's.
inline ff::RunOptions gameRunOptions(const std::filesystem::path& savePath) {
    ff::RunOptions o;
    o.headless = true;
    o.autoplay = "perfect";
    o.seed = 1;
    o.savePath = savePath;
    const char* data = std::getenv("FIVEFOLD_DATA");
    o.dataDir = data && *data ? std::filesystem::path(data) : std::filesystem::path(FIVEFOLD_DATA_DIR);
    return o;
}

inline std::shared_ptr<ff::GameDefinition> gameDefinition() {
    auto game = std::make_shared<ff::GameDefinition>();
    ff::registerEngineTypes(game->types);
    fivefold::registerGame(*game);
    return game;
}

// Standard output belongs to the benchmark's report.
struct QuietLog {
    QuietLog() {
        ff::log::Options options;
        options.console = false;
        ff::log::configure(options);
    }
};

inline double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The counter processCpu: milliseconds of CPU a frame over all the process's threads since `since`.
inline void reportProcessCpu(benchmark::State& state, double since) {
    state.counters["processCpu"] =
        (processCpuSeconds() - since) * 1e3 / static_cast<double>(state.iterations());
}

// What the last frame drew, as counters.
inline void reportRenderStats(benchmark::State& state, const ff::RenderStats& stats) {
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["meshes"] = stats.meshes;
    state.counters["casters"] = stats.shadowCasters;
    state.counters["uiTriangles"] = stats.uiTriangles;
}

// How the render benchmarks run: with anti-aliasing (1) and without (0), five timed repetitions
// of wall time, their aggregates reported.
inline void renderRuns(benchmark::internal::Benchmark* b) {
    b->ArgName("antiAliasing")
        ->Arg(1)
        ->Arg(0)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}

}  // namespace ffbench
