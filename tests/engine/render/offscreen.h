// An off-screen surface with a renderer, for tests that draw real frames with the software
// OpenGL driver (no display and no GPU needed).
#pragma once

#include <memory>

#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"

namespace fftest {

// Declared in this order so the renderer goes before the context it needs.
struct Offscreen {
    explicit Offscreen(glm::ivec2 size, ff::GlApi api = ff::GlApi::Desktop,
                       ff::RenderSettings settings = {})
        : platform(ff::offscreenOptions(size, api)),
          text(ff::TextEngine::create()),
          renderer(api, *text, platform.screenSize(), settings) {}

    ff::Platform platform;
    std::unique_ptr<ff::TextEngine> text;
    ff::Renderer renderer;
};

}  // namespace fftest
