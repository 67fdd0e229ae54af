// Canvas scaling, the anchor and pivot rule, and keeping rects and Transforms in step.
#include "engine/ui/rect.h"

#include "engine/scene/world.h"
#include "engine/ui/ui_system.h"

#include <glm/common.hpp>

#include <algorithm>

namespace ff {

// Turns anchors, pivots and size deltas into rectangles and keeps each rect's anchored position in
// step with its Transform. A layout pass sizes the canvas with fitScreen, then calls layoutIn from
// parent to child, because a child is placed from its parent's finished size. Both end in place,
// which writes the Transform and remembers what it wrote, so a later difference can be read as a
// move made from outside. Corners, boxes and hit tests are derived from the size and Transform
// that the latest pass left.
float canvasScale(glm::vec2 screenSize) {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return 1.0f;
    return std::min(screenSize.x / kReferenceSize.x, screenSize.y / kReferenceSize.y);
}

bool UiBox::contains(glm::vec2 p) const {
    const glm::vec2 hi = max();
    return p.x >= min.x && p.y >= min.y && p.x <= hi.x && p.y <= hi.y;
}

UiBox boxAround(const std::array<glm::vec2, 4>& corners) {
    glm::vec2 lo = corners[0], hi = corners[0];
    for (glm::vec2 p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return UiBox{lo, hi - lo};
}

// The anchor span is measured from the parent's pivot, and the size delta is added to it without
// shifting the pivot. In a parent 1080 wide with pivot 0.5, anchors 0 to 1 span -540 to 540; with
// pivot 0.5, position 0 and delta -40 the pivot lands at 0 and the width is 1040.
RectPlacement placeRect(glm::vec2 parentSize, glm::vec2 parentPivot, glm::vec2 anchorMin,
                        glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
                        glm::vec2 sizeDelta) {
    const glm::vec2 parentMin = -parentPivot * parentSize;
    const glm::vec2 lo = parentMin + anchorMin * parentSize;
    const glm::vec2 hi = parentMin + anchorMax * parentSize;
    return RectPlacement{lo + (hi - lo) * pivot + anchoredPosition, hi - lo + sizeDelta};
}

// --- UiRect ------------------------------------------------------------------------------

void UiRect::onCreate() { written_ = transform().localPosition(); }

glm::vec2 UiRect::anchoredPosition() const {
    if (!written_) return anchored_;
    return anchored_ + glm::vec2(transform().localPosition() - *written_);
}

// Both sides are rebased together: with written_ left at the old position, the next call would add
// the same move again.
void UiRect::absorbTransformMove() {
    anchored_ = anchoredPosition();
    if (written_) written_ = transform().localPosition();
}

// Outside moves are absorbed first so that the delta starts from the current position. The
// Transform follows at once, without waiting for a layout, and written_ takes the new value so
// this step is not absorbed later as a second move.
void UiRect::setAnchoredPosition(glm::vec2 position) {
    absorbTransformMove();
    const glm::vec2 delta = position - anchored_;
    anchored_ = position;
    if (!written_) return;
    const glm::vec3 local = transform().localPosition() + glm::vec3(delta, 0.0f);
    transform().setLocalPosition(local);
    written_ = local;
}

glm::vec2 UiRect::canvasPosition() const { return glm::vec2(transform().position()); }

void UiRect::setCanvasPosition(glm::vec2 position) {
    transform().setPosition(glm::vec3(position, transform().position().z));
}

void UiRect::place(glm::vec2 pivotPosition, glm::vec2 size) {
    glm::vec3 local = transform().localPosition();
    local.x = pivotPosition.x;
    local.y = pivotPosition.y;
    transform().setLocalPosition(local);
    written_ = local;
    size_ = size;
}

void UiRect::layoutIn(glm::vec2 parentSize, glm::vec2 parentPivot) {
    // Has to come before place, which overwrites the local position and would lose a move made
    // since the last pass.
    absorbTransformMove();
    const RectPlacement p =
        placeRect(parentSize, parentPivot, anchorMin, anchorMax, pivot, anchored_, sizeDelta);
    place(p.pivotPosition, p.size);
}

Canvas* UiRect::canvas() const {
    // The walk goes on to the root and keeps the last canvas found, so a rect under nested
    // canvases answers with the outermost.
    Canvas* top = nullptr;
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (Canvas* c = o->getComponent<Canvas>()) top = c;
    return top;
}

std::array<glm::vec2, 4> UiRect::cornersInCanvas() const {
    const UiBox box = localBox();
    const glm::vec2 lo = box.min, hi = box.max();
    const glm::vec2 local[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    std::array<glm::vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(transform().transformPoint(glm::vec3(local[i], 0.0f)));
    return out;
}

std::array<glm::vec2, 4> UiRect::cornersOnScreen() const {
    std::array<glm::vec2, 4> corners = cornersInCanvas();
    if (const Canvas* c = canvas())
        for (glm::vec2& p : corners) p = c->toScreen(p);
    return corners;
}

UiBox UiRect::canvasBounds() const { return boxAround(cornersInCanvas()); }

bool UiRect::hitsScreenPoint(glm::vec2 screenPoint) const {
    const Canvas* c = canvas();
    const glm::vec2 p = c ? c->toCanvas(screenPoint) : screenPoint;
    const glm::vec3 local = transform().inverseTransformPoint(glm::vec3(p, 0.0f));
    return localBox().contains(glm::vec2(local));
}

std::array<glm::vec2, 4> UiRect::screenCorners() {
    UiSystem::of(world()).updateLayout();
    return cornersOnScreen();
}

UiBox UiRect::screenRect() { return boxAround(screenCorners()); }

UiRect& ensureRect(GameObject& object) {
    if (UiRect* rect = object.getComponent<UiRect>()) return *rect;
    UiRect& rect = object.addComponent<UiRect>();
    rect.anchorMin = glm::vec2(0.0f);
    rect.anchorMax = glm::vec2(1.0f);
    rect.sizeDelta = glm::vec2(0.0f);
    return rect;
}

// --- Canvas ------------------------------------------------------------------------------

void Canvas::onCreate() {
    UiRect::onCreate();
    UiSystem::of(world());
}

glm::vec2 Canvas::toScreen(glm::vec2 canvasPoint) const {
    return (canvasPoint + canvasSize() * 0.5f) * scale_;
}

glm::vec2 Canvas::toCanvas(glm::vec2 screenPoint) const {
    return screenPoint / scale_ - canvasSize() * 0.5f;
}

void Canvas::fitScreen(glm::vec2 screenSize) {
    scale_ = canvasScale(screenSize);
    pivot = glm::vec2(0.5f);
    transform().setPosition(glm::vec3(0.0f));
    transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform().setLocalScale(glm::vec3(1.0f));
    // The local position is read back after the world position was set, which differs from zero
    // under a displaced parent. A 1920 x 1080 screen has scale 0.5625 and gets a canvas of about
    // 3413 x 1920 units.
    place(glm::vec2(transform().localPosition()), screenSize / scale_);
}

}  // namespace ff
