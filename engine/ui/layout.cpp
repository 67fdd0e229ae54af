// Grid cells, size hints and the placing of grid children.
#include "engine/ui/layout.h"

#include "engine/scene/game_object.h"
#include "engine/ui/rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ff {
namespace {

// Works out grid cells and the sizes objects ask for. A grid's shape gives columns and rows for a
// child count, cellMin and preferredSize build on it, and arrange writes the cells into the
// children's rects. Measuring and placing both count the children through placedChildren, so they
// agree on the shape. ceilDiv rounds up so that a partly filled last row counts: 7 cells in 3
// columns take 3 rows.
int ceilDiv(int a, int b) { return (a + b - 1) / b; }

// How many cells of `cell` with `gap` between them fit in `room`.
int fitting(float room, float cell, float gap) {
    const float step = cell + gap;
    // Avoids a division by zero; shape clamps this huge count down to the number of cells.
    if (step <= 0.0f) return std::numeric_limits<int>::max();
    // n cells need n - 1 gaps, so one extra gap in the room makes this a plain division: room 320,
    // cell 100 and gap 10 give 330 / 110 = 3. The small addend keeps rounding error from losing a
    // cell that fits exactly.
    return static_cast<int>(std::floor((room + gap) / step + 1e-4f));
}

}  // namespace

glm::ivec2 GridLayout::shape(int count, glm::vec2 rectSize) const {
    // An empty grid is shaped as one cell, which also keeps the upper bound of the clamps below
    // from dropping under 1.
    const int n = std::max(count, 1);
    int cols = 1;
    int rows = 1;
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            cols = std::max(constraintCount, 1);
            rows = ceilDiv(n, cols);
            break;
        case GridConstraint::FixedRowCount:
            rows = std::max(constraintCount, 1);
            cols = ceilDiv(n, rows);
            break;
        case GridConstraint::Flexible:
            if (startAxis == GridAxis::Horizontal) {
                cols = std::clamp(fitting(rectSize.x - padding.x - padding.z, cellSize.x, spacing.x), 1, n);
                rows = ceilDiv(n, cols);
            } else {
                rows = std::clamp(fitting(rectSize.y - padding.y - padding.w, cellSize.y, spacing.y), 1, n);
                cols = ceilDiv(n, rows);
            }
            break;
    }
    return {cols, rows};
}

glm::vec2 GridLayout::cellMin(int index, int count, glm::vec2 rectSize) const {
    const glm::ivec2 s = shape(count, rectSize);
    // With three cells along the start axis, index 5 is column 2, row 1 when horizontal and column
    // 1, row 2 when vertical.
    const int col = startAxis == GridAxis::Horizontal ? index % s.x : index / s.y;
    const int row = startAxis == GridAxis::Horizontal ? index / s.x : index % s.y;
    const glm::vec2 step = cellSize + spacing;
    const bool fromRight = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    const bool fromTop = startCorner == GridCorner::UpperLeft || startCorner == GridCorner::UpperRight;
    const float x = fromRight ? rectSize.x - padding.z - static_cast<float>(col) * step.x - cellSize.x
                              : padding.x + static_cast<float>(col) * step.x;
    // y grows upwards, so from the top the cell's own height comes off as well to reach its lower
    // edge: in a 300 high rect with top padding 10 and cells of 100, row 0 starts at 190.
    const float y = fromTop ? rectSize.y - padding.w - static_cast<float>(row) * step.y - cellSize.y
                            : padding.y + static_cast<float>(row) * step.y;
    return {x, y};
}

glm::vec2 GridLayout::preferredSize(int count, glm::vec2 rectSize) const {
    const glm::vec2 s(shape(count, rectSize));
    return glm::vec2(padding.x + padding.z, padding.y + padding.w) + s * cellSize +
           glm::max(s - 1.0f, 0.0f) * spacing;
}

std::vector<UiRect*> GridLayout::placedChildren() const {
    std::vector<UiRect*> out;
    for (GameObject* child : gameObject().children()) {
        if (!child->activeSelf()) continue;
        const LayoutElement* element = child->getComponent<LayoutElement>();
        if (element && element->enabled() && element->ignoreLayout) continue;
        out.push_back(&ensureRect(*child));
    }
    return out;
}

void GridLayout::arrange(glm::vec2 rectSize) const {
    const std::vector<UiRect*> children = placedChildren();
    const int count = static_cast<int>(children.size());
    for (int i = 0; i < count; ++i) {
        UiRect& r = *children[static_cast<std::size_t>(i)];
        r.anchorMin = glm::vec2(0.0f);
        r.anchorMax = glm::vec2(0.0f);
        r.sizeDelta = cellSize;
        // cellMin gives the cell's corner but the position is that of the pivot: a pivot of 0.5 in
        // a cell of 100 adds 50.
        r.setAnchoredPosition(cellMin(i, count, rectSize) + r.pivot * cellSize);
    }
}

SizeHints sizeHints(const GameObject& object, glm::vec2 currentSize, const MeasureText& measure) {
    // Without a grid, label or LayoutElement value, the object asks for the size it already has.
    SizeHints hints{glm::vec2(0.0f), currentSize};
    const GridLayout* grid = object.getComponent<GridLayout>();
    const UiLabel* text = object.getComponent<UiLabel>();
    if (grid && grid->enabled()) {
        hints.preferred =
            grid->preferredSize(static_cast<int>(grid->placedChildren().size()), currentSize);
    } else if (text && text->enabled()) {
        const float unbounded = std::numeric_limits<float>::max();
        float widest = 0.0f;
        for (const TextLine& line : breakLines(text->text, text->fontSize, text->bold, unbounded, measure))
            widest = std::max(widest, line.size.x);
        float height = 0.0f;
        for (const TextLine& line : breakLines(text->text, text->fontSize, text->bold, currentSize.x, measure))
            height += line.size.y;
        hints.preferred = glm::vec2(widest, height);
    }
    if (const LayoutElement* element = object.getComponent<LayoutElement>(); element && element->enabled()) {
        const glm::vec2 min(element->minWidth, element->minHeight);
        const glm::vec2 preferred(element->preferredWidth, element->preferredHeight);
        for (int axis = 0; axis < 2; ++axis) {
            if (min[axis] >= 0.0f) hints.min[axis] = min[axis];
            if (preferred[axis] >= 0.0f) hints.preferred[axis] = preferred[axis];
        }
    }
    // Comes after the overrides so that the minimum wins: minimum 80 with preferred 50 gives 80.
    hints.preferred = glm::max(hints.preferred, hints.min);
    return hints;
}

}  // namespace ff
