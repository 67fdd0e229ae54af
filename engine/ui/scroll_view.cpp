// Dragging, clamping and coasting of scroll-view content.
#include "engine/ui/scroll_view.h"

#include "engine/scene/world.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_system.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace ff {
namespace {

// Moves scroll-view content by dragging, by coasting or to a given normalised position. All three
// go through moveContent, which limits the step in canvas space, writes the anchored position and
// raises onValueChanged. The steps achieved during a drag build up a velocity, which coast spends
// after endDrag when inertia is on.
constexpr float kRestingSpeed = 1.0f;  // canvas units per second

}  // namespace

UiRect* ScrollView::viewportRect() const {
    if (UiRect* v = viewport.get()) return v;
    return gameObject().getComponent<UiRect>();
}

float ScrollView::canvasScale() const {
    const UiRect* view = viewportRect();
    const Canvas* canvas = view ? view->canvas() : nullptr;
    return canvas ? canvas->scale() : 1.0f;
}

glm::vec2 ScrollView::normalizedPosition() {
    UiSystem::of(world()).updateLayout();
    const UiRect* view = viewportRect();
    const UiRect* moved = content.get();
    if (!view || !moved) return glm::vec2(0.0f);
    const UiBox vb = view->canvasBounds();
    const UiBox cb = moved->canvasBounds();
    glm::vec2 out(0.0f);
    // With a viewport from -500 to 500 and content 1500 tall starting at -750, the overflow is 500
    // and the result is (-500 + 750) / 500 = 0.5.
    for (int axis = 0; axis < 2; ++axis) {
        const float overflow = cb.size[axis] - vb.size[axis];
        if (overflow > 0.0f) out[axis] = (vb.min[axis] - cb.min[axis]) / overflow;
    }
    return out;
}

void ScrollView::setNormalizedPosition(glm::vec2 position) {
    UiSystem::of(world()).updateLayout();
    const UiRect* view = viewportRect();
    const UiRect* moved = content.get();
    if (!view || !moved) return;
    const UiBox vb = view->canvasBounds();
    const UiBox cb = moved->canvasBounds();
    const glm::vec2 overflow = glm::max(cb.size - vb.size, 0.0f);
    const glm::vec2 wanted = vb.min - glm::clamp(position, 0.0f, 1.0f) * overflow;
    moveContent(wanted - cb.min);
}

glm::vec2 ScrollView::moveContent(glm::vec2 delta) {
    UiRect* view = viewportRect();
    UiRect* moved = content.get();
    if (!view || !moved) return glm::vec2(0.0f);
    const UiBox vb = view->canvasBounds();
    const UiBox cb = moved->canvasBounds();
    const bool movable[2] = {horizontal, vertical};
    glm::vec2 step(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        const float overflow = cb.size[axis] - vb.size[axis];
        if (!movable[axis] || overflow <= 0.0f) continue;
        // The content's lower edge may lie between the viewport's lower edge and one overflow
        // below it. With a viewport from -500 to 500 and content 1500 tall that is -1000 to -500,
        // so from -600 a delta of 200 is cut to 100.
        const float target = std::clamp(cb.min[axis] + delta[axis], vb.min[axis] - overflow, vb.min[axis]);
        step[axis] = target - cb.min[axis];
    }
    if (step == glm::vec2(0.0f)) return step;
    // The step is in canvas space; the anchored position lives in the parent's space.
    glm::vec2 localStep = step;
    // Converting two points and subtracting them cancels the parent's translation and leaves its
    // rotation and scale to act on the step.
    if (const GameObject* parent = moved->gameObject().parent()) {
        const Transform& t = parent->transform();
        localStep = glm::vec2(t.inverseTransformPoint(glm::vec3(cb.min + step, 0.0f)) -
                              t.inverseTransformPoint(glm::vec3(cb.min, 0.0f)));
    }
    moved->setAnchoredPosition(moved->anchoredPosition() + localStep);
    onValueChanged.invoke(world().describe(*this), normalizedPosition());
    return step;
}

void ScrollView::beginDrag() {
    dragging_ = true;
    velocity_ = glm::vec2(0.0f);
    onBeginDrag.invoke(world().describe(*this));
}

void ScrollView::drag(glm::vec2 screenDelta, float unscaledDelta) {
    const glm::vec2 step = moveContent(screenDelta / canvasScale());
    // Velocity follows the step really made, so pushing against a limit slows it. A frame of 1/60
    // s blends in a third of the new speed; from 0.05 s on it replaces the old one.
    if (unscaledDelta > 0.0f)
        velocity_ = glm::mix(velocity_, step / unscaledDelta, std::min(1.0f, unscaledDelta * 20.0f));
}

void ScrollView::endDrag() {
    dragging_ = false;
    if (!inertia) velocity_ = glm::vec2(0.0f);
    onEndDrag.invoke(world().describe(*this));
}

void ScrollView::coast(float unscaledDelta) {
    if (dragging_ || velocity_ == glm::vec2(0.0f)) return;
    const glm::vec2 step = moveContent(velocity_ * unscaledDelta);
    // The power makes the slowdown independent of frame length: at rate 0.135, two frames of half
    // a second keep about 0.367 each, together 0.135.
    velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), unscaledDelta);
    // Each axis stops by itself, so content held at one limit can still coast along the other.
    for (int axis = 0; axis < 2; ++axis)
        if (step[axis] == 0.0f || std::abs(velocity_[axis]) < kRestingSpeed) velocity_[axis] = 0.0f;
}

}  // namespace ff
