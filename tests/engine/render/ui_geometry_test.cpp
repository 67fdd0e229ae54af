// UI geometry: covered areas and extents of plain, turned, sliced and filled quads, texture
// coordinates of slices, and where text lands in its box.
#include "engine/render/ui_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/render/image.h"

namespace {

using ff::UiVertex;

// Builds triangle lists from quads and judges them by what they cover, so most checks do not
// depend on how a shape is cut into triangles. A test describes a quad, build() turns it into
// vertices, and area(), extent() and covers() measure the result. Area and extent together catch
// gaps, overlaps and overhang, since overlapping triangles are counted twice. Vertex counts are
// compared only where the number of patches matters. Positions have y running up while texture
// rows run down, and the text tests check the quad that textQuad() places before any triangles
// exist.
float area(const std::vector<UiVertex>& v) {
    float sum = 0.0f;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        const glm::vec2 a = v[i + 1].position - v[i].position;
        const glm::vec2 b = v[i + 2].position - v[i].position;
        sum += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return sum;
}

// The limits start inverted, so the first vertex replaces both; an empty list leaves lo above hi.
struct Box2 {
    glm::vec2 lo{1e9f};
    glm::vec2 hi{-1e9f};
};
Box2 extent(const std::vector<UiVertex>& v) {
    Box2 b;
    for (const UiVertex& x : v) {
        b.lo = glm::min(b.lo, x.position);
        b.hi = glm::max(b.hi, x.position);
    }
    return b;
}

// A point is inside a triangle when it lies on the same side of all three edges. Both signs are
// accepted, so the winding does not matter, and a point exactly on an edge counts as covered.
// Probe points should therefore stay clear of the cut edges.
bool covers(const std::vector<UiVertex>& v, glm::vec2 p) {
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        auto side = [&](glm::vec2 a, glm::vec2 b) {
            return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        };
        const float d0 = side(v[i].position, v[i + 1].position);
        const float d1 = side(v[i + 1].position, v[i + 2].position);
        const float d2 = side(v[i + 2].position, v[i].position);
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    return false;
}

ff::UiQuad quad(glm::vec2 centre, glm::vec2 size) {
    ff::UiQuad q;
    q.center = centre;
    q.size = size;
    q.color = {0.1f, 0.2f, 0.3f, 0.4f};
    return q;
}

std::vector<UiVertex> build(const ff::UiQuad& q) {
    std::vector<UiVertex> out;
    ff::appendQuadGeometry(out, q);
    return out;
}

TEST(RenderUiGeometry, PlainQuadCoversItsRectangleWithFullTexture) {
    const auto v = build(quad({100, 50}, {40, 20}));
    ASSERT_EQ(v.size() % 3, 0u);
    // Two triangles of 40 x 20 / 2 = 400 each make 800.
    EXPECT_NEAR(area(v), 800.0f, 1e-3f);
    const Box2 b = extent(v);
    EXPECT_EQ(b.lo, glm::vec2(80, 40));
    EXPECT_EQ(b.hi, glm::vec2(120, 60));
    for (const UiVertex& x : v) {
        EXPECT_EQ(x.color, glm::vec4(0.1f, 0.2f, 0.3f, 0.4f));
        // Image rows run down, so the top edge reads row 0.
        EXPECT_FLOAT_EQ(x.uv.x, (x.position.x - 80.0f) / 40.0f);
        EXPECT_FLOAT_EQ(x.uv.y, (60.0f - x.position.y) / 20.0f);
    }
}

TEST(RenderUiGeometry, RotationTurnsAnticlockwiseAboutTheCentre) {
    ff::UiQuad q = quad({0, 0}, {40, 20});
    q.rotation = glm::half_pi<float>();
    const auto v = build(q);
    // A quarter turn takes (x, y) to (-y, x), so the 40 x 20 quad becomes 20 wide and 40 high: x
    // from -10 to 10 and y from -20 to 20.
    const Box2 b = extent(v);
    EXPECT_NEAR(b.lo.x, -10.0f, 1e-4f);
    EXPECT_NEAR(b.hi.y, 20.0f, 1e-4f);
    EXPECT_NEAR(area(v), 800.0f, 1e-2f);
    // The right edge's middle (u = 1) turns to the top.
    for (const UiVertex& x : v)
        if (std::abs(x.uv.x - 1.0f) < 1e-6f) {
            EXPECT_NEAR(x.position.y, 20.0f, 1e-4f);
        }
}

TEST(RenderUiGeometry, EmptyOrInvalidQuadsAddNothing) {
    EXPECT_TRUE(build(quad({0, 0}, {0, 10})).empty());
    EXPECT_TRUE(build(quad({0, 0}, {10, -1})).empty());
    // NaN compares false with everything, so a test for size <= 0 alone would let it through.
    EXPECT_TRUE(build(quad({0, 0}, {NAN, 10})).empty());
    ff::UiQuad q = quad({0, 0}, {10, 10});
    q.fill = ff::FillMethod::Radial360;
    q.fillAmount = 0.0f;
    // A fill of nothing has to give no vertices at all, not triangles of zero area.
    EXPECT_TRUE(build(q).empty());
}

// The meaning of origin depends on the fill: 0 and 1 are left and right for horizontal, bottom and
// top for vertical, while radial fills count bottom, right, top, left from 0 to 3. The two points
// lie on either side of the cut: 0.3 from the left keeps x from -50 to -20, so -40 is inside and
// -10 is not.
struct FillCase {
    const char* what;
    ff::FillMethod fill;
    float amount;
    int origin;
    glm::vec2 inside;  // relative to the centre of a 100 x 100 quad
    glm::vec2 outside;
};

TEST(RenderUiGeometry, FillsKeepTheirShareFromTheOrigin) {
    const FillCase cases[] = {
        {"horizontal from the left", ff::FillMethod::Horizontal, 0.3f, 0, {-40, 0}, {-10, 0}},
        {"horizontal from the right", ff::FillMethod::Horizontal, 0.3f, 1, {40, 0}, {10, 0}},
        {"vertical from the bottom", ff::FillMethod::Vertical, 0.25f, 0, {0, -40}, {0, -20}},
        {"vertical from the top", ff::FillMethod::Vertical, 0.25f, 1, {0, 40}, {0, 20}},
        // Clockwise from the bottom: a quarter turn reaches the left side.
        {"radial quarter from the bottom",
         ff::FillMethod::Radial360,
         0.25f,
         0,
         {-30, -30},
         {30, -30}},
        {"radial quarter from the top", ff::FillMethod::Radial360, 0.25f, 2, {30, 30}, {-30, 30}},
        {"radial quarter from the right", ff::FillMethod::Radial360, 0.25f, 1, {30, -30}, {30, 30}},
        {"radial quarter from the left",
         ff::FillMethod::Radial360,
         0.25f,
         3,
         {-30, 30},
         {-30, -30}},
        {"radial three quarters from the bottom",
         ff::FillMethod::Radial360,
         0.75f,
         0,
         {30, 30},
         {30, -30}},
        {"radial half from the top", ff::FillMethod::Radial360, 0.5f, 2, {30, -30}, {-30, 0}},
    };
    for (const FillCase& c : cases) {
        // The quad sits away from the origin so that a radial fill turning about (0, 0) instead of
        // the quad's own centre would fail.
        ff::UiQuad q = quad({500, 500}, {100, 100});
        q.fill = c.fill;
        q.fillAmount = c.amount;
        q.fillOrigin = c.origin;
        const auto v = build(q);
        // The area proves the share and the two points prove the side: a 0.3 fill from the wrong
        // end would also cover 3000.
        EXPECT_NEAR(area(v), 10000.0f * c.amount, 1.0f) << c.what;
        EXPECT_TRUE(covers(v, glm::vec2(500) + c.inside)) << c.what;
        EXPECT_FALSE(covers(v, glm::vec2(500) + c.outside)) << c.what;
    }
}

TEST(RenderUiGeometry, FullFillsAndOverfillsCoverEverything) {
    for (ff::FillMethod fill :
         {ff::FillMethod::Horizontal, ff::FillMethod::Vertical, ff::FillMethod::Radial360}) {
        // An amount of 3 has to behave like 1: the area stays 80 x 40 = 3200 and does not grow
        // past the quad.
        for (float amount : {1.0f, 3.0f}) {
            ff::UiQuad q = quad({0, 0}, {80, 40});
            q.fill = fill;
            q.fillAmount = amount;
            EXPECT_NEAR(area(build(q)), 3200.0f, 1e-2f);
        }
    }
}

class RenderUiSlicing : public ::testing::Test {
protected:
    RenderUiSlicing() {
        sprite.image = ff::Image(32, 16);
        sprite.border = {8, 4, 8, 4};  // left, bottom, right, top
    }
    ff::UiQuad sliced(glm::vec2 size, float scale = 1.0f) {
        ff::UiQuad q = quad({0, 0}, size);
        // The quad only points at the fixture's sprite, so a border changed later in a test
        // applies to the quads built after it.
        q.sprite = &sprite;
        q.sliced = true;
        q.sliceScale = scale;
        return q;
    }
    ff::Sprite sprite;
};

TEST_F(RenderUiSlicing, BordersKeepTheirPixelSizeWhenStretched) {
    const auto v = build(sliced({200, 100}));
    // Three columns by three rows give nine patches, each of two triangles with three vertices, 54
    // in all.
    EXPECT_EQ(v.size(), 9u * 6u);
    EXPECT_NEAR(area(v), 20000.0f, 1e-2f);
    // The texture's left border (u up to 8/32) spans 8 pixels from the left edge.
    for (const UiVertex& x : v) {
        if (std::abs(x.uv.x - 0.25f) < 1e-6f) {
            EXPECT_NEAR(x.position.x, -92.0f, 1e-4f);
        }
        if (std::abs(x.uv.x - 0.75f) < 1e-6f) {
            EXPECT_NEAR(x.position.x, 92.0f, 1e-4f);
        }
        // Rows count from the top, so the 4 pixel bottom border of a 16 pixel image begins at
        // 12/16 = 0.75, and in the quad at -50 + 4 = -46.
        if (std::abs(x.uv.y - 0.75f) < 1e-6f) {  // bottom border
            EXPECT_NEAR(x.position.y, -46.0f, 1e-4f);
        }
        if (std::abs(x.uv.y - 0.25f) < 1e-6f) {  // top border
            EXPECT_NEAR(x.position.y, 46.0f, 1e-4f);
        }
    }
}

TEST_F(RenderUiSlicing, ScaleAndSmallQuadsShrinkTheBorders) {
    for (const UiVertex& x : build(sliced({200, 100}, 2.0f)))
        if (std::abs(x.uv.x - 0.25f) < 1e-6f) {
            // A scale of 2 draws the 8 pixel border 16 wide, and -100 + 16 = -84.
            EXPECT_NEAR(x.position.x, -84.0f, 1e-4f);
        }
    // 10 wide cannot hold two 8 pixel borders: they share the width in proportion.
    const auto v = build(sliced({10, 100}));
    EXPECT_NEAR(area(v), 1000.0f, 1e-2f);
    for (const UiVertex& x : v)
        if (std::abs(x.uv.x - 0.25f) < 1e-6f) {
            // The borders want 8 + 8 = 16 but have 10, so each shrinks by 10/16 to 5. They meet at
            // -5 + 5 = 0 and the middle column has no width left.
            EXPECT_NEAR(x.position.x, 0.0f, 1e-4f);
        }
}

TEST_F(RenderUiSlicing, WithoutBordersOrSliceFlagTheSpriteStretches) {
    ff::UiQuad q = sliced({200, 100});
    q.sliced = false;
    // Six vertices are one plain quad, so no slicing took place; the sprite without borders below
    // gives the same although its slice flag is set.
    EXPECT_EQ(build(q).size(), 6u);
    sprite.border = glm::vec4(0.0f);
    EXPECT_EQ(build(sliced({200, 100})).size(), 6u);
}

TEST_F(RenderUiSlicing, FillsClipSlicedQuadsToo) {
    ff::UiQuad q = sliced({200, 100});
    q.fill = ff::FillMethod::Horizontal;
    q.fillAmount = 0.5f;
    const auto v = build(q);
    EXPECT_NEAR(area(v), 10000.0f, 1e-2f);
    // The cut at half of 200 runs through the stretched middle column, so nothing may reach past x
    // = 0.
    EXPECT_LE(extent(v).hi.x, 1e-4f);
}

TEST(RenderUiText, TextAlignsInItsBoxOnWholePixels) {
    struct Case {
        ff::TextAlign align;
        float left;  // expected left edge of the image
    };
    const Case cases[] = {{ff::TextAlign::Left, 50.0f},
                          {ff::TextAlign::Center, 125.0f},
                          {ff::TextAlign::Right, 200.0f}};
    for (const Case& c : cases) {
        ff::UiText text;
        // The odd .3 makes rounding necessary: the box begins at 150.3 - 100 = 50.3, so a
        // left-aligned image snaps to 50, a centred one goes from 125.3 to 125 and a right-aligned
        // one from 200.3 to 200.
        text.center = {150.3f, 80.0f};
        text.boxSize = {200.0f, 40.0f};
        text.align = c.align;
        text.color = {1, 0, 0, 1};
        const ff::UiQuad q = ff::textQuad(text, {50.0f, 21.0f});
        EXPECT_EQ(q.size, glm::vec2(50.0f, 21.0f));
        EXPECT_EQ(q.color, text.color);
        const glm::vec2 corner = q.center - q.size * 0.5f;
        EXPECT_EQ(corner, glm::floor(corner)) << "not on whole pixels";
        EXPECT_NEAR(corner.x, c.left, 0.51f);
        // The 21 high image would start at 80 - 10.5 = 69.5, so snapping moves it by half a pixel
        // either way, which 0.51 just allows.
        EXPECT_NEAR(q.center.y, 80.0f, 0.51f);
    }
}

TEST(RenderUiText, TurnedTextTurnsItsOffsetWithTheBox) {
    ff::UiText text;
    text.center = {0, 0};
    text.boxSize = {100, 20};
    text.align = ff::TextAlign::Left;
    text.rotation = glm::half_pi<float>();
    const ff::UiQuad q = ff::textQuad(text, {40, 10});
    // The left-aligned image sits 30 left of the centre; turned a quarter, 30 below it.
    EXPECT_NEAR(q.center.x, 0.0f, 1e-4f);
    EXPECT_NEAR(q.center.y, -30.0f, 1e-4f);
    EXPECT_EQ(q.rotation, text.rotation);
}

}  // namespace
