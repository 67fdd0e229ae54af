// Automatic layout: a grid that places its children in cells, a fitter that sizes its rect to
// its content, and per-element size hints. They run in every layout pass, before the children
// of the rect they sit on are placed, and they write the fields of the rects they drive
// (anchors, anchored position, size delta), so those stay readable.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/field_types.h"
#include "engine/ui/graphics.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <vector>

namespace ff {

class UiRect;

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };  // which way consecutive cells go first
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayout : public Component {
public:
    glm::vec2 cellSize{100.0f};
    glm::vec2 spacing{0.0f};
    glm::vec4 padding{0.0f};  // left, bottom, right, top
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    // Flexible fits as many columns (rows, when filling vertically) as the rect's width
    // (height) holds.
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    // Columns and rows for count cells in a rect of this size (at least one of each).
    glm::ivec2 shape(int count, glm::vec2 rectSize) const;
    // Lower-left corner of cell `index`, from the rect's lower-left corner.
    glm::vec2 cellMin(int index, int count, glm::vec2 rectSize) const;
    // The size that holds count cells with the padding.
    glm::vec2 preferredSize(int count, glm::vec2 rectSize) const;

    // The children it places: active ones whose LayoutElement does not ask to be left out.
    std::vector<UiRect*> placedChildren() const;
    // Places those children in a rect of this size.
    void arrange(glm::vec2 rectSize) const;
};

class LayoutElement : public Component {
public:
    // Negative: not set.
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    bool ignoreLayout = false;  // a grid leaves it where its own rect puts it
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

// The sizes an object asks for: a LayoutElement's values where set; otherwise a grid's
// preferred size, or a text label's measured size, with no minimum.
struct SizeHints {
    glm::vec2 min{0.0f};
    glm::vec2 preferred{0.0f};
};
// A label's preferred width is its widest unbroken line; its height is that of its lines broken
// to the current width.
SizeHints sizeHints(const GameObject& object, glm::vec2 currentSize, const MeasureText& measure);

}  // namespace ff

template <>
struct ff::EnumNames<ff::GridCorner> {
    static constexpr std::pair<ff::GridCorner, const char*> names[] = {
        {ff::GridCorner::UpperLeft, "UpperLeft"},
        {ff::GridCorner::UpperRight, "UpperRight"},
        {ff::GridCorner::LowerLeft, "LowerLeft"},
        {ff::GridCorner::LowerRight, "LowerRight"}};
};

template <>
struct ff::EnumNames<ff::GridAxis> {
    static constexpr std::pair<ff::GridAxis, const char*> names[] = {
        {ff::GridAxis::Horizontal, "Horizontal"}, {ff::GridAxis::Vertical, "Vertical"}};
};

template <>
struct ff::EnumNames<ff::GridConstraint> {
    static constexpr std::pair<ff::GridConstraint, const char*> names[] = {
        {ff::GridConstraint::Flexible, "Flexible"},
        {ff::GridConstraint::FixedColumnCount, "FixedColumnCount"},
        {ff::GridConstraint::FixedRowCount, "FixedRowCount"}};
};

template <>
struct ff::EnumNames<ff::FitMode> {
    static constexpr std::pair<ff::FitMode, const char*> names[] = {
        {ff::FitMode::Unconstrained, "Unconstrained"},
        {ff::FitMode::MinSize, "MinSize"},
        {ff::FitMode::PreferredSize, "PreferredSize"}};
};
