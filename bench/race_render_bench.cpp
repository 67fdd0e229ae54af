// Rendering the red-light race on the software OpenGL driver, off-screen at 540x960: the game's
// own data booted as `fivefold --headless --autoplay` boots it (round 1, ten runners and the
// player, seed 1), played to four seconds into the race; then each iteration draws that moment
// again (its scene, shadows, particles and UI) with or without anti-aliasing and waits for the
// driver. The processCpu counter holds the driver's rasteriser threads too, in milliseconds a
// frame. Goal: 8 ms median on one core with anti-aliasing on.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <stdexcept>

#include "bench/bench_support.h"
#include "engine/particles/particle_emitter.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/ui/ui_system.h"
#include "game/ui/ui_manager.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr double kIntoTheRace = 4.0;  // game seconds after the start tap
constexpr std::uint64_t kMaxFrames = 60 * 120;

bool raceShown(ff::World& world) {
    if (!fivefold::UIManager::Exists(world) || world.activeScene().name != "WoodenMan") return false;
    const ff::UiView* view =
        fivefold::UIManager::LookUp(fivefold::UIManager::Instance(world).uIViewDic, "View - WoodenMan");
    return view && view->isShown();
}

// Plays from the first frame to kIntoTheRace seconds after the start tap.
void playIntoTheRace(ff::App& app) {
    double start = -1.0;
    for (std::uint64_t frame = 0; frame < kMaxFrames; ++frame) {
        app.step();
        if (start < 0.0 && raceShown(app.world())) start = app.clockSeconds();
        if (start >= 0.0 && app.clockSeconds() - start >= kIntoTheRace) return;
    }
    throw std::runtime_error("the race never started");
}

// range(0): anti-aliasing on (1) or off (0).
void BM_RenderFrame(benchmark::State& state) {
    ffbench::QuietLog quiet;
    fftest::TempDir dir;
    try {
        ff::App app(ffbench::gameRunOptions(dir.path() / "save.db"), ffbench::gameDefinition());
        playIntoTheRace(app);
        const glm::ivec2 screen(app.screenWidth(), app.screenHeight());
        ff::Platform platform(ff::offscreenOptions(screen));
        const std::unique_ptr<ff::TextEngine> text = ff::TextEngine::create();
        ff::RenderSettings settings;
        settings.antiAliasing = state.range(0) != 0;
        ff::Renderer renderer(platform.api(), *text, screen, settings);
        ff::UiDrawList ui;
        ff::UiSystem::of(app.world()).buildDrawList(ui);
        const double cpuStart = ffbench::processCpuSeconds();
        for (auto _ : state) {
            ff::collectParticles(app.world(), renderer.particles());
            renderer.renderFrame(app.world(), ui);
            platform.present();
            glFinish();
        }
        ffbench::reportProcessCpu(state, cpuStart);
        ffbench::reportRenderStats(state, renderer.stats());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
BENCHMARK(BM_RenderFrame)->Apply(ffbench::renderRuns);

}  // namespace
