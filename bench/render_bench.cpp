// Rendering a stress frame on the software OpenGL driver, off-screen at 540x960 (the game's own
// frame, the red-light race, is in race_render_bench.cpp): 200 meshes of mixed primitives, the
// sun's shadow map, a UI canvas of 150 quads and 30 text runs, with and without anti-aliasing,
// against a frame that only clears and swaps. Both wait for the driver to finish, so the wall
// time (reported as Time) holds all the drawing; the CPU column is the calling thread's (the
// engine's work and the driver's vertex work and binning), and the processCpu counter adds the
// driver's rasteriser threads, in milliseconds a frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "engine/platform/platform.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/world.h"
#include "engine/visual/camera.h"
#include "engine/visual/light.h"
#include "engine/visual/mesh_renderer.h"

namespace {

constexpr glm::ivec2 kScreen{540, 960};

void buildScene(ff::World& world) {
    ff::GameObject& eye = world.createObject("Camera");
    eye.transform().setPosition({0, 14, -16});
    eye.transform().lookAt({0, 0, 2});
    ff::Camera& camera = eye.addComponent<ff::Camera>();
    camera.isMain = true;
    camera.fog = true;
    ff::GameObject& sun = world.createObject("Sun");
    sun.transform().setEulerAngles({50, 30, 0});
    sun.addComponent<ff::DirectionalLight>();

    ff::GameObject& ground = world.createObject("Ground");
    ff::MeshRenderer& plane = ground.addComponent<ff::MeshRenderer>();
    plane.shape = ff::PrimitiveShape::Plane;
    plane.size = {40, 1, 40};
    plane.color = {0.4f, 0.75f, 0.35f, 1};
    plane.castShadows = false;  // nothing lies under the ground
    for (int i = 0; i < 199; ++i) {
        ff::GameObject& o = world.createObject("Prop");
        o.transform().setPosition({static_cast<float>(i % 14) * 1.6f - 10.4f,
                                   0.6f + static_cast<float>(i % 3) * 0.2f,
                                   static_cast<float>(i / 14) * 1.6f - 8.0f});
        o.transform().setEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        ff::MeshRenderer& m = o.addComponent<ff::MeshRenderer>();
        m.shape = static_cast<ff::PrimitiveShape>(i % ff::kPrimitiveShapeCount);
        if (m.shape == ff::PrimitiveShape::Plane)
            m.shape = ff::PrimitiveShape::Box;  // the ground is the plane
        m.size = glm::vec3(0.9f);
        m.color = {0.3f + 0.1f * static_cast<float>(i % 7), 0.4f,
                   0.9f - 0.1f * static_cast<float>(i % 5), 1};
        m.transparent = i % 25 == 0;
        if (m.transparent) m.color.a = 0.5f;
    }
}

ff::Image panel(int size) {
    ff::Image image(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            const bool edge = x < 6 || y < 6 || x >= size - 6 || y >= size - 6;
            p[0] = p[1] = p[2] = edge ? 80 : 240;
            p[3] = 255;
        }
    return image;
}

// A busy game screen: panels, buttons, icons, bars and a ring timer, plus labels.
ff::UiDrawList buildCanvas(ff::SpriteLibrary& sprites) {
    const ff::Sprite* frame = &sprites.add("bench-panel", panel(48), glm::vec4(12));
    const ff::Sprite* icon = &sprites.add("bench-icon", panel(32));
    ff::UiDrawList list;
    for (int i = 0; i < 150; ++i) {
        ff::UiDrawItem item;
        ff::UiQuad& q = item.quad;
        q.center = {30.0f + static_cast<float>(i % 10) * 52.0f,
                    40.0f + static_cast<float>(i / 10) * 60.0f};
        q.size = {48, 40};
        q.color = {1, 1, 1, 0.9f};
        switch (i % 5) {
            case 0:
                q.sprite = frame;
                q.sliced = true;
                break;
            case 1:
                q.sprite = icon;
                q.rotation = 0.3f;
                break;
            case 2:
                q.fill = ff::FillMethod::Horizontal;
                q.fillAmount = 0.6f;
                q.color = {0.9f, 0.3f, 0.2f, 1};
                break;
            case 3:
                q.sprite = icon;
                q.fill = ff::FillMethod::Radial360;
                q.fillAmount = 0.7f;
                break;
            default:
                q.color = {0.1f, 0.1f, 0.2f, 0.6f};
                break;
        }
        if (i % 30 == 0) item.clip = glm::vec4(0, 0, 540, 600);
        list.items.push_back(item);
    }
    for (int i = 0; i < 30; ++i) {
        ff::UiDrawItem item;
        item.kind = ff::UiDrawItem::Kind::Text;
        item.text.text =
            i % 3 == 0 ? "Player " + std::to_string(i) : (i % 3 == 1 ? "Score" : "Ready!");
        item.text.center = {140.0f + static_cast<float>(i % 2) * 260.0f,
                            60.0f + static_cast<float>(i / 2) * 58.0f};
        item.text.boxSize = {240, 40};
        item.text.pixelSize = i % 4 == 0 ? 32.0f : 22.0f;
        item.text.bold = i % 5 == 0;
        list.items.push_back(item);
    }
    return list;
}

struct RenderRig {
    explicit RenderRig(ff::RenderSettings settings = {})
        : renderer(ff::GlApi::Desktop, *text, platform.screenSize(), settings) {}
    ffbench::QuietLog quiet;
    ff::Platform platform{ff::offscreenOptions(kScreen)};
    std::unique_ptr<ff::TextEngine> text = ff::TextEngine::create();
    ff::Renderer renderer;
};

// range(0): anti-aliasing on (1) or off (0).
void BM_RenderStress(benchmark::State& state) {
    ff::RenderSettings settings;
    settings.antiAliasing = state.range(0) != 0;
    RenderRig rig(settings);
    ff::World world;
    buildScene(world);
    ff::SpriteLibrary sprites;
    ff::UiDrawList canvas = buildCanvas(sprites);
    ff::UiDrawItem& clock = canvas.items.back();  // one label changes every frame, like a timer
    int frame = 0;
    const double cpuStart = ffbench::processCpuSeconds();
    for (auto _ : state) {
        clock.text.text = "Time " + std::to_string(frame++ % 600);
        rig.renderer.renderFrame(world, canvas);
        rig.platform.present();
        glFinish();
    }
    ffbench::reportProcessCpu(state, cpuStart);
    ffbench::reportRenderStats(state, rig.renderer.stats());
}
BENCHMARK(BM_RenderStress)->Apply(ffbench::renderRuns);

void BM_ClearAndSwap(benchmark::State& state) {
    RenderRig rig;
    const double cpuStart = ffbench::processCpuSeconds();
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kScreen.x, kScreen.y);
        glClearColor(0.3f, 0.5f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        rig.platform.present();
        glFinish();
    }
    ffbench::reportProcessCpu(state, cpuStart);
}
BENCHMARK(BM_ClearAndSwap)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
