// The render service.
#include "engine/render/render_service.h"

#include "engine/platform/platform.h"
#include "engine/scene/world.h"

namespace ff {

// Ties drawing to the world's frame: the constructor subscribes render(), which fills the UI list
// afresh and draws; redraw() runs the same path on demand.
RenderService::RenderService(World& world, Platform& platform, Renderer& renderer)
    : world_(world), platform_(platform), renderer_(renderer) {
    subscription_ = world_.phases().afterLateStep.subscribe([this] { render(); });
}

RenderService::~RenderService() {
    // The subscribed callback holds this, so the world must outlive the service.
    world_.phases().afterLateStep.unsubscribe(subscription_);
}

Image RenderService::redraw() {
    render();
    return renderer_.screenshot();
}

void RenderService::render() {
    renderer_.resize(platform_.screenSize());
    ui_.clear();
    if (fill_) fill_(renderer_.particles(), ui_);
    renderer_.renderFrame(world_, ui_);
    if (overlay_) overlay_();
}

}  // namespace ff
