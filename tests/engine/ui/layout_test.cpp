// Layout: the anchor and pivot rule, canvas scaling, rects through the hierarchy with rotation,
// Transform moves taken into the anchored position, grids, fitters and layout elements.
#include "tests/engine/ui/ui_fixture.h"

#include <glm/gtc/constants.hpp>

namespace {

using fftest::UiWorld;

// Checks where rects end up, from the bare placement rule through canvas scaling, nesting and
// rotation to grids and size fitters. Tests build rects, change a property and compare screen or
// canvas positions with numbers worked out by hand. Screen positions start at the lower-left
// corner with y upwards, while canvas and world positions start at the canvas centre. Many checks
// read a rect straight after a change without calling updateLayout, so they also require that such
// reads bring the layout up to date.
class UILayout : public UiWorld {};
using glm::vec2;

// Compares both axes with a tolerance of 0.001, since scaling and rotation leave rounding errors.
// The text tells which case failed.
void expectNear(vec2 actual, vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST(UILayoutRule, PlacesRectsByAnchorsPivotPositionAndSizeDelta) {
    struct Case {
        const char* what;
        // The inputs of the rule. The two fields after them are the results, with the pivot
        // position measured from the parent's pivot.
        vec2 parentSize, parentPivot, anchorMin, anchorMax, pivot, position, sizeDelta;
        vec2 pivotPosition, size;
    };
    const vec2 parent(1000.0f, 500.0f), mid(0.5f);
    // The size is the span between the anchors plus sizeDelta. The pivot lands at the point
    // between the anchors that the pivot's fractions pick, moved by the position. For the top-left
    // corner that is (-500, 250) + (10, -10) = (-490, 240). For the left pivot the width is 1000 -
    // 100 = 900 and x is -500 + 50 = -450.
    const Case cases[] = {
        {"centred", parent, mid, mid, mid, mid, {0, 0}, {100, 50}, {0, 0}, {100, 50}},
        {"moved", parent, mid, mid, mid, mid, {30, -20}, {100, 50}, {30, -20}, {100, 50}},
        {"stretched", parent, mid, {0, 0}, {1, 1}, mid, {0, 0}, {0, 0}, {0, 0}, {1000, 500}},
        {"stretched with margins", parent, mid, {0, 0}, {1, 1}, mid, {0, 0}, {-20, -40}, {0, 0}, {980, 460}},
        {"top-left corner", parent, mid, {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {-490, 240}, {100, 50}},
        {"parent pivot at its corner", parent, {0, 0}, mid, mid, mid, {0, 0}, {10, 10}, {500, 250}, {10, 10}},
        {"top bar", parent, mid, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {0, 250}, {1000, 200}},
        {"stretch, left pivot", parent, mid, {0, 0}, {1, 1}, {0, 0}, {50, 0}, {-100, 0}, {-450, -250}, {900, 500}},
    };
    for (const Case& c : cases) {
        const ff::RectPlacement p = ff::placeRect(c.parentSize, c.parentPivot, c.anchorMin, c.anchorMax,
                                                  c.pivot, c.position, c.sizeDelta);
        expectNear(p.pivotPosition, c.pivotPosition, c.what);
        expectNear(p.size, c.size, c.what);
    }
}

TEST_F(UILayout, CanvasScaleFitsTheWholeReferenceAndGrowsAlongTheLongerSide) {
    struct Case {
        const char* what;
        vec2 screen;
        // The smaller of width / 1080 and height / 1920. For 1920 x 1080 these are 1.78 and
        // 0.5625, so 0.5625 is used and the canvas becomes 1920 / 0.5625 = 3413.333 wide.
        float scale;
        vec2 canvasSize;
    };
    const Case cases[] = {
        {"reference", {1080, 1920}, 1.0f, {1080, 1920}},
        {"half size window", {540, 960}, 0.5f, {1080, 1920}},
        {"tall phone: matches width", {1080, 2400}, 1.0f, {1080, 2400}},
        {"landscape: matches height", {1920, 1080}, 0.5625f, {3413.333f, 1920}},
        {"squat tablet: matches height", {1536, 2048}, 2048.0f / 1920.0f, {1440, 1920}},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(ff::canvasScale(c.screen), c.scale) << c.what;
        ui.setScreenSize(c.screen);
        ui.updateLayout();
        expectNear(canvas.canvasSize(), c.canvasSize, c.what);
        // Whatever the scale, the canvas must cover the screen exactly, from the origin to the
        // full size.
        const ff::UiBox whole = canvas.screenRect();
        expectNear(whole.min, vec2(0.0f), c.what);
        expectNear(whole.size, c.screen, c.what);
    }
    // A screen without any size gives a scale of 1, because a scale of 0 could not be divided by.
    EXPECT_FLOAT_EQ(ff::canvasScale({0, 0}), 1.0f);
}

TEST_F(UILayout, CornerAnchoredRectStaysInItsCornerOnEveryScreen) {
    ff::UiRect& badge = rectAt("Badge", {0, 0}, {200, 100});
    // Anchors and pivot share the top-right corner, so the offset of -20 is a margin that scales
    // with the canvas. On 540 x 960 the scale is 0.5: the right edge is at 540 - 10 = 530, and the
    // left one 100 further in, at 430.
    badge.anchorMin = badge.anchorMax = badge.pivot = vec2(1.0f);
    badge.setAnchoredPosition({-20, -20});
    struct Case {
        vec2 screen;
        ff::UiBox rect;
    };
    const Case cases[] = {
        {{540, 960}, {{430, 900}, {100, 50}}},
        {{1920, 1080}, {{1920 - 220 * 0.5625f, 1080 - 120 * 0.5625f}, {112.5f, 56.25f}}},
    };
    for (const Case& c : cases) {
        ui.setScreenSize(c.screen);
        const ff::UiBox r = badge.screenRect();
        expectNear(r.min, c.rect.min, "corner");
        expectNear(r.size, c.rect.size, "size");
    }
}

TEST_F(UILayout, ChildRectsFollowTheirParentsMoveScaleAndRotation) {
    ff::UiRect& panel = rectAt("Panel", {540, 960}, {400, 200});
    ff::UiRect& child = rectAt("Child", {100, 0}, {50, 20}, &panel.gameObject());
    expectNear(child.screenRect().center(), {640, 960}, "offset from the parent's pivot");

    panel.transform().setLocalEulerAngles({0, 0, 90});
    const ff::UiBox turned = child.screenRect();
    expectNear(turned.center(), {540, 1060}, "turned a quarter anticlockwise");
    expectNear(turned.size, {20, 50}, "turned box");
    // The lower-left corner is (75, -10) from the panel's pivot. A quarter turn makes that (10,
    // 75), hence (550, 1035). Corners keep their identity through the turn, unlike those of the
    // enclosing box.
    const auto corners = child.screenCorners();
    expectNear(corners[0], {550, 1035}, "lower-left corner after the turn");

    // The turn is undone first, so the following numbers show the scale alone: the offset of 100
    // becomes 200.
    panel.transform().setLocalEulerAngles({0, 0, 0});
    panel.transform().setLocalScale({2, 2, 1});
    expectNear(child.screenRect().center(), {740, 960}, "scaled offset");
    expectNear(child.screenRect().size, {100, 40}, "scaled size");
}

TEST_F(UILayout, TheWorldPositionIsTheCanvasPositionOfThePivot) {
    ff::UiRect& r = rectAt("R", {640, 1060}, {10, 10});
    ui.updateLayout();
    // The canvas centre is (540, 960) on the screen, which leaves (100, 100) for this rect.
    expectNear(vec2(r.transform().position()), {100, 100}, "world position");
    expectNear(r.canvasPosition(), {100, 100}, "canvas position");
    expectNear(vec2(canvas.transform().position()), {0, 0}, "the canvas sits at the origin");
}

TEST_F(UILayout, TransformMovesAreTakenIntoTheAnchoredPosition) {
    ff::UiRect& icon = rectAt("Icon", {540, 960}, {10, 10});
    ui.updateLayout();
    // Moves the Transform behind the rect's back. Reading the anchored position has to pick that
    // up, or the next layout would put the icon back.
    icon.transform().translate({5, -3, 0});
    expectNear(icon.anchoredPosition(), {5, -3}, "read before any layout");
    icon.transform().setPosition({0, 0, 0});
    expectNear(icon.anchoredPosition(), {0, 0}, "world origin is the canvas centre");
    icon.setCanvasPosition({40, 60});
    // The layout writes Transforms from anchored positions, so a position set in canvas space must
    // have been stored as an anchored one to survive it.
    ui.updateLayout();
    expectNear(icon.anchoredPosition(), {40, 60}, "kept by the next layout");
    expectNear(icon.screenRect().center(), {580, 1020}, "drawn there");
    icon.setAnchoredPosition({-10, 0});
    expectNear(vec2(icon.transform().position()), {-10, 0}, "the Transform follows at once");
}

TEST_F(UILayout, AnObjectWithoutARectFillsItsParent) {
    ff::UiRect& panel = rectAt("Panel", {540, 960}, {400, 200});
    ff::GameObject& plain = world.createObject("Plain", &panel.gameObject());
    ui.updateLayout();
    // The layout itself adds the missing rect. The pointer is asserted because the next check
    // dereferences it.
    ff::UiRect* filled = plain.getComponent<ff::UiRect>();
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->screenRect(), panel.screenRect());
}

TEST_F(UILayout, InactiveRectsAreLaidOutSoTheyCanBeAskedWhereTheyAre) {
    ff::UiRect& hidden = rectAt("Hidden", {100, 200}, {40, 40});
    hidden.gameObject().setActive(false);
    expectNear(hidden.screenRect().center(), {100, 200}, "inactive");
}

// --- grids -------------------------------------------------------------------------------

class UIGrid : public UiWorld {
protected:
    // A 300 x 300 grid at the canvas's lower-left corner with five 100 x 50 cells.
    ff::GridLayout& grid(int cells = 5) {
        ff::UiRect& area = rectAt("Grid", {0, 0}, {300, 300});
        // Puts the lower-left corner at the canvas origin corner, so the grid spans 0 to 300 on
        // both axes and cell positions can be read as screen positions.
        area.anchorMin = area.anchorMax = area.pivot = vec2(0.0f);
        area.setAnchoredPosition({0, 0});
        // The cells start at 1 x 1, so their final size and place can come from nothing but the
        // grid.
        for (int i = 0; i < cells; ++i) rectAt("Cell" + std::to_string(i), {0, 0}, {1, 1}, &area.gameObject());
        auto& g = area.gameObject().addComponent<ff::GridLayout>();
        g.cellSize = {100, 50};
        g.spacing = {10, 20};
        g.padding = {5, 0, 0, 8};  // left, bottom, right, top
        return g;
    }
    vec2 cellMin(ff::GridLayout& g, int i) {
        return g.gameObject().child(static_cast<std::size_t>(i))->getComponent<ff::UiRect>()->screenRect().min;
    }
};

TEST_F(UIGrid, FillsRowsFromTheStartCorner) {
    // With the upper-left corner the first row is at y 300 - 8 - 50 = 242, and each further row is
    // 50 + 20 = 70 lower. In two columns, cell 4 falls in column 0 of row 2, which gives (5, 102).
    // A fixed count holds even when it does not fit: the fifth row of the last case starts at 280
    // and ends at 330, above the area.
    struct Case {
        ff::GridCorner corner;
        ff::GridAxis axis;
        ff::GridConstraint constraint;
        int count;
        vec2 first, second, last;  // lower-left corners of cells 0, 1 and 4
    };
    using C = ff::GridCorner;
    using A = ff::GridAxis;
    using K = ff::GridConstraint;
    // Columns at x 5, 115, 225 from the left (or 200, 90 from the right); rows from y 242
    // downwards (top padding 8) or from 0 upwards. Two columns fit flexibly in the width.
    const Case cases[] = {
        {C::UpperLeft, A::Horizontal, K::Flexible, 0, {5, 242}, {115, 242}, {5, 102}},
        {C::UpperLeft, A::Horizontal, K::FixedColumnCount, 3, {5, 242}, {115, 242}, {115, 172}},
        {C::UpperLeft, A::Vertical, K::FixedRowCount, 2, {5, 242}, {5, 172}, {225, 242}},
        {C::UpperRight, A::Horizontal, K::FixedColumnCount, 2, {200, 242}, {90, 242}, {200, 102}},
        {C::LowerLeft, A::Horizontal, K::FixedColumnCount, 3, {5, 0}, {115, 0}, {115, 70}},
        {C::LowerRight, A::Vertical, K::FixedRowCount, 5, {200, 0}, {200, 70}, {200, 280}},
    };
    for (const Case& c : cases) {
        // The cases have no names, so a failure reports the index, taken from the element's
        // address. The loop variable must stay a reference for that.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        ff::GridLayout& g = grid();
        g.startCorner = c.corner;
        g.startAxis = c.axis;
        g.constraint = c.constraint;
        g.constraintCount = c.count;
        expectNear(cellMin(g, 0), c.first, "cell 0");
        expectNear(cellMin(g, 1), c.second, "cell 1");
        expectNear(cellMin(g, 4), c.last, "cell 4");
        world.destroyImmediate(g.gameObject());
    }
}

TEST_F(UIGrid, SkipsInactiveChildrenAndThoseThatIgnoreLayout) {
    ff::GridLayout& g = grid(4);
    g.constraint = ff::GridConstraint::FixedColumnCount;
    g.constraintCount = 2;
    g.gameObject().child(0)->setActive(false);
    // Of the four children two drop out for different reasons. The remaining ones take the first
    // two cells, so skipped children leave no gaps.
    g.gameObject().child(1)->addComponent<ff::LayoutElement>().ignoreLayout = true;
    expectNear(cellMin(g, 2), {5, 242}, "first placed cell");
    expectNear(cellMin(g, 3), {115, 242}, "second placed cell");
}

TEST_F(UIGrid, ContentSizeFitterGrowsTheRectToHoldTheGrid) {
    ff::GridLayout& g = grid(5);
    g.constraint = ff::GridConstraint::FixedColumnCount;
    g.constraintCount = 2;
    auto& fitter = g.gameObject().addComponent<ff::ContentSizeFitter>();
    fitter.verticalFit = ff::FitMode::PreferredSize;
    fitter.horizontalFit = ff::FitMode::PreferredSize;
    ff::UiRect& area = *g.gameObject().getComponent<ff::UiRect>();
    // Three rows: 8 + 3 * 50 + 2 * 20; two columns: 5 + 2 * 100 + 10.
    expectNear(area.screenRect().size, {215, 198}, "fitted");
    // The rect is pinned at its lower-left corner and shrinks from 300 to 198 in height, so the
    // first row moves to 198 - 8 - 50 = 140.
    expectNear(cellMin(g, 0), {5, 140}, "cells follow the new top");
    g.gameObject().child(4)->setActive(false);
    // Four cells fill two rows: 8 + 2 * 50 + 20 = 128.
    expectNear(area.screenRect().size, {215, 128}, "one row fewer");
}

TEST_F(UILayout, FitterUsesLayoutElementHintsAndLabelSizes) {
    ff::UiRect& label = rectAt("Label", {540, 960}, {1000, 10});
    auto& text = label.gameObject().addComponent<ff::UiLabel>();
    text.text = "abcd";
    text.fontSize = 40;
    auto& fitter = label.gameObject().addComponent<ff::ContentSizeFitter>();
    fitter.horizontalFit = ff::FitMode::PreferredSize;
    fitter.verticalFit = ff::FitMode::PreferredSize;
    // The measured text replaces the rect's own 1000 x 10. The four letters come to 20 pixels each
    // at this font size, and the line to 40.
    expectNear(label.screenRect().size, {80, 40}, "measured text");

    text.text = "abcd\nefgh";
    expectNear(label.screenRect().size, {80, 80}, "two lines");

    auto& element = label.gameObject().addComponent<ff::LayoutElement>();
    element.preferredWidth = 300;
    element.minHeight = 120;
    // With MinSize the height comes from the hint of 120 and not from the 80 of the two lines. The
    // width still uses the preferred size, where the hint of 300 beats the measured 80.
    fitter.verticalFit = ff::FitMode::MinSize;
    expectNear(label.screenRect().size, {300, 120}, "hints win");
}

}  // namespace
