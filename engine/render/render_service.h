// Rendering as part of the world's frame: after the late steps (World::phases().afterLateStep)
// the service sizes the renderer to the screen, asks the UI to fill its draw list and draws
// the frame. Showing it (Platform::present) is left to the run loop.
#pragma once

#include <functional>

#include "engine/core/event.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_draw.h"

namespace ff {

class Platform;
class World;

class RenderService {
public:
    RenderService(World& world, Platform& platform, Renderer& renderer);
    ~RenderService();
    RenderService(const RenderService&) = delete;
    RenderService& operator=(const RenderService&) = delete;

    // Called once a frame just before drawing, to hand over the frame's particles and, into an
    // emptied list, what the UI draws.
    void setFrameSource(std::function<void(ParticleBatch&, UiDrawList&)> fill) {
        fill_ = std::move(fill);
    }
    // Drawn over each finished frame, screenshots' included (the developer inspector).
    void setOverlay(std::function<void()> draw) { overlay_ = std::move(draw); }
    Renderer& renderer() { return renderer_; }

    // Draws the world's current state again and reads it back, for screenshots between
    // frames (once a frame is shown its back buffer is gone). Nothing is presented.
    Image redraw();

private:
    void render();

    World& world_;
    Platform& platform_;
    Renderer& renderer_;
    std::function<void(ParticleBatch&, UiDrawList&)> fill_;
    std::function<void()> overlay_;
    UiDrawList ui_;
    Subscription subscription_;
};

}  // namespace ff
