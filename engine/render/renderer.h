// The renderer: draws a world through its main camera, lit by its sun with shadows, then the
// particles emitters handed in, the UI on top and the overlay cameras' meshes over the UI, into
// the window's back buffer. Needs a current OpenGL 3.3 core or ES 3.0 context (with a depth
// buffer) for its whole life.
#pragma once

#include <glm/vec2.hpp>
#include <memory>

#include "engine/render/gl_api.h"
#include "engine/render/image.h"
#include "engine/render/render_stats.h"
#include "engine/render/ui_draw.h"
#include "engine/visual/particles.h"

namespace ff {

class TextEngine;
class World;

struct RenderSettings {
    // Smooth edges on the scene's meshes (a post-process pass); off, edges are a pixel's hard
    // step.
    bool antiAliasing = true;
};

class Renderer {
public:
    // Builds the shaders and uploads the primitives; throws RenderError naming what failed.
    Renderer(GlApi api, TextEngine& text, glm::ivec2 screenSize, RenderSettings settings = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The size of the frames in pixels: the window's drawable size.
    void resize(glm::ivec2 screenSize);
    glm::ivec2 size() const { return size_; }

    // This frame's particles; emptied once the frame is drawn.
    ParticleBatch& particles();

    // Draws the frame into the back buffer; Platform::present shows it.
    void renderFrame(const World& world, const UiDrawList& ui);
    // The frame just drawn, opaque, rows from the top down. Read it before the frame is
    // presented: after the swap the back buffer's contents are undefined.
    Image screenshot() const;
    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    glm::ivec2 size_;
};

}  // namespace ff
