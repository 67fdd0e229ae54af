// An off-screen surface with a renderer, for tests that draw real frames with the software
// OpenGL driver (no display and no GPU needed).
#pragma once

#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "tests/engine/platform/keep_libraries.h"

#include <memory>

namespace fftest {

inline ff::PlatformOptions offscreenOptions(glm::ivec2 size, ff::GlApi api = ff::GlApi::Desktop) {
    ff::PlatformOptions options;
    options.surface = ff::Surface::Offscreen;
    options.api = api;
    options.size = size;
    options.vsync = false;
    options.maxFramesPerSecond = 0.0;
    return options;
}

// Declared in this order so the renderer goes before the context it needs.
struct Offscreen {
    explicit Offscreen(glm::ivec2 size, ff::GlApi api = ff::GlApi::Desktop)
        : platform(offscreenOptions(size, api)),
          text(ff::TextEngine::create()),
          renderer(api, *text, platform.screenSize()) {
        keepLoadedLibraries();
    }

    ff::Platform platform;
    std::unique_ptr<ff::TextEngine> text;
    ff::Renderer renderer;
};

}  // namespace fftest
