// UI rectangles and canvases.
//
// A canvas maps a 1080 x 1920 portrait reference onto the screen with one scale factor:
//   scale = min(screenWidth / 1080, screenHeight / 1920)
// so the whole reference always fits and the canvas grows along the longer side instead of
// letterboxing: a portrait phone matches width (a tall phone gets a taller canvas), a landscape
// window matches height (a wider canvas), a squat tablet matches height. Canvas space is in
// reference units with the origin at the canvas centre, y up; screen pixel = (canvas point +
// canvas size / 2) * scale. The canvas object itself stays at that origin.
//
// Every object under a canvas is a UI rectangle: its UiRect gives anchors (min and max corners,
// 0..1 of the parent rect), a pivot (0..1 of its own rect), an anchored position (of the pivot
// relative to the anchor point) and a size delta (size minus the anchors' span). An object
// without a UiRect fills its parent. Rotation and scale are the object's Transform (a rotation
// about z turns the rect); its position is kept equal to the pivot in canvas space, so the
// world position of a UI object is its canvas-space position. Moving the Transform moves the
// rect: the move is taken into the anchored position.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <optional>

namespace ff {

inline constexpr glm::vec2 kReferenceSize{1080.0f, 1920.0f};

// Screen pixels per reference unit for a screen of this size.
float canvasScale(glm::vec2 screenSize);

// An axis-aligned rectangle: x, y of its lower-left corner and its size.
struct UiBox {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool contains(glm::vec2 p) const;
    bool operator==(const UiBox&) const = default;
};

// The box holding four corners.
UiBox boxAround(const std::array<glm::vec2, 4>& corners);

// Where a rect sits in its parent's space, whose origin is the parent's pivot.
struct RectPlacement {
    glm::vec2 pivotPosition{0.0f};  // the rect's pivot, in the parent's space
    glm::vec2 size{0.0f};
};

// The layout rule of one rect inside a parent of the given size and pivot.
RectPlacement placeRect(glm::vec2 parentSize, glm::vec2 parentPivot, glm::vec2 anchorMin,
                        glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
                        glm::vec2 sizeDelta);

class Canvas;

class UiRect : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};

    // Includes moves made through the Transform since the last layout.
    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 position);
    // The pivot in canvas space (the object's world position).
    glm::vec2 canvasPosition() const;
    void setCanvasPosition(glm::vec2 position);

    // Size in reference units as of the latest layout.
    glm::vec2 size() const { return size_; }
    // The rect in its own space (origin at the pivot), as of the latest layout.
    UiBox localBox() const { return UiBox{-pivot * size_, size_}; }

    // These lay the canvas out first, so they answer for the hierarchy as it is now.
    // The four corners in screen pixels (lower left, lower right, upper right, upper left).
    std::array<glm::vec2, 4> screenCorners();
    // The screen-pixel box holding those corners.
    UiBox screenRect();

    // The canvas this rect lays out under (itself for a canvas); none outside any canvas.
    Canvas* canvas() const;

    // --- layout internals: these answer as of the latest layout pass ---
    // Places the rect in a parent rect of this size and pivot and writes the Transform.
    void layoutIn(glm::vec2 parentSize, glm::vec2 parentPivot);
    std::array<glm::vec2, 4> cornersOnScreen() const;
    std::array<glm::vec2, 4> cornersInCanvas() const;
    bool hitsScreenPoint(glm::vec2 screenPoint) const;
    // Canvas-space box holding the corners.
    UiBox canvasBounds() const;

protected:
    void onCreate() override;
    // Takes moves made through the Transform into the anchored position.
    void absorbTransformMove();
    void place(glm::vec2 pivotPosition, glm::vec2 size);

private:
    friend void registerUiComponents(TypeRegistry& types);

    glm::vec2 anchored_{0.0f};
    glm::vec2 size_{100.0f};
    std::optional<glm::vec3> written_;  // the local position last written to the Transform
};

// The object's rect; one that fills its parent is added when it has none.
UiRect& ensureRect(GameObject& object);

// The root of a UI tree: its rect is the whole screen.
class Canvas : public UiRect {
public:
    // Root canvases draw in ascending order of this (equal ones in hierarchy order), so the
    // pointer meets the highest first. Canvases above 0 also draw over the overlay cameras'
    // views, as a system's own screens (the test ads) cover the whole game.
    int sortingOrder = 0;

    float scale() const { return scale_; }
    // The canvas size in reference units.
    glm::vec2 canvasSize() const { return size(); }
    glm::vec2 toScreen(glm::vec2 canvasPoint) const;
    glm::vec2 toCanvas(glm::vec2 screenPoint) const;

    // Sets the scale and size for a screen of this size and pins the object to the origin.
    void fitScreen(glm::vec2 screenSize);

protected:
    // A canvas hooks its world's UI system into the frame.
    void onCreate() override;

private:
    float scale_ = 1.0f;
};

}  // namespace ff
