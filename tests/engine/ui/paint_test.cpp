// Painting helpers: coverage across shape edges, blending into images, gradients, shadows.
#include "engine/ui/paint.h"

#include <gtest/gtest.h>

namespace {

using namespace ff::paint;

// Byte 3 of a pixel is its alpha. Bytes 0 and 255 map to exactly 0 and 1, so the tests may compare
// those two ends without a tolerance.
float alphaAt(const ff::Image& image, int x, int y) { return image.pixel(x, y)[3] / 255.0f; }

TEST(Paint, CircleCoverageIsFullInsideHalfOnTheEdgeAndNoneOutside) {
    const Shape c = circle({10.0f, 10.0f}, 5.0f);
    EXPECT_FLOAT_EQ(coverage(c, {10.0f, 10.0f}), 1.0f);
    // A point on the edge has signed distance 0 and counts as half covered. The next point is 4.75
    // from the centre, so 0.25 inside, which gives 0.75.
    EXPECT_FLOAT_EQ(coverage(c, {15.0f, 10.0f}), 0.5f);
    EXPECT_FLOAT_EQ(coverage(c, {10.0f, 5.25f}), 0.75f);
    EXPECT_FLOAT_EQ(coverage(c, {10.0f, 16.0f}), 0.0f);
    EXPECT_FLOAT_EQ(coverage(c, {30.0f, 30.0f}), 0.0f);
}

TEST(Paint, ShapesHaveTheirInsideWhereExpected) {
    struct Case {
        const char* what;
        Shape shape;
        glm::vec2 inside;
        glm::vec2 outside;
    };
    // The rounded corner's arc is centred on (8, 8): (4, 4) is 5.7 away, within the radius of 8,
    // but (0.5, 0.5) is 10.6 away. The triangle comes in both windings because the order of its
    // points must not swap inside and outside. A stroke of width 4 reaches 2 to each side.
    const Case cases[] = {
        {"ring", ring({0.0f, 0.0f}, 10.0f, 6.0f), {8.0f, 0.0f}, {0.0f, 0.0f}},
        {"rounded rect corner", roundedRect({0.0f, 0.0f}, {20.0f, 20.0f}, 8.0f), {4.0f, 4.0f}, {0.5f, 0.5f}},
        {"polygon clockwise", polygon({{0.0f, 0.0f}, {10.0f, 0.0f}, {0.0f, 10.0f}}), {2.0f, 2.0f}, {8.0f, 8.0f}},
        {"polygon anticlockwise", polygon({{0.0f, 0.0f}, {0.0f, 10.0f}, {10.0f, 0.0f}}), {2.0f, 2.0f}, {8.0f, 8.0f}},
        {"stroke", stroke({{0.0f, 0.0f}, {10.0f, 0.0f}}, 4.0f), {5.0f, 1.5f}, {5.0f, 3.0f}},
        {"grown circle", grow(circle({0.0f, 0.0f}, 2.0f), 3.0f), {4.0f, 0.0f}, {6.0f, 0.0f}},
        {"union", unite(circle({0.0f, 0.0f}, 2.0f), circle({10.0f, 0.0f}, 2.0f)), {10.0f, 0.0f}, {5.0f, 0.0f}},
        {"subtraction", subtract(circle({0.0f, 0.0f}, 6.0f), circle({0.0f, 0.0f}, 3.0f)), {4.5f, 0.0f}, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // Only the sign is checked: negative inside, positive outside.
        EXPECT_LT(c.shape.distance(c.inside), 0.0f) << c.what;
        EXPECT_GT(c.shape.distance(c.outside), 0.0f) << c.what;
    }
}

TEST(Paint, FillBlendsEdgePixelsByCoverageAndLeavesTheRestAlone) {
    ff::Image image(20, 20);
    fill(image, roundedRect({2.0f, 2.0f}, {18.0f, 18.0f}, 6.0f), solid(hex(0xFF0000)));
    const std::uint8_t* centre = image.pixel(10, 10);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(alphaAt(image, 0, 0), 0.0f);
    // The arc is centred on (8, 8) with radius 6. Pixel (2, 2) has its centre 7.8 away, fully
    // outside; pixel (3, 3) is 6.4 away, so only a small part is covered.
    EXPECT_EQ(alphaAt(image, 2, 2), 0.0f);  // cut away by the rounded corner
    const float corner = alphaAt(image, 3, 3);  // on the arc: partly covered
    EXPECT_GT(corner, 0.05f);
    EXPECT_LT(corner, 0.95f);
}

TEST(Paint, BlendingOverAnOpaquePixelMixesColoursAndKeepsItOpaque) {
    ff::Image image(4, 4);
    fill(image, roundedRect({0.0f, 0.0f}, {4.0f, 4.0f}, 0.0f), solid(hex(0x0000FF)));
    // Half of 255 is 127.5, hence 128 with a tolerance of 1 for rounding. Alpha adds up to 0.5 + 1
    // * 0.5 = 1.
    fill(image, roundedRect({0.0f, 0.0f}, {4.0f, 4.0f}, 0.0f), solid(hex(0xFF0000, 0.5f)));
    const std::uint8_t* p = image.pixel(1, 1);
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_NEAR(p[2], 128, 1);
    EXPECT_EQ(p[3], 255);
}

TEST(Paint, GradientRunsFromOneColourToTheOther) {
    ff::Image image(10, 1);
    // The gradient's ends lie on the centres of the first and last pixels, so those two get the
    // pure colours. Pixel 5 is 5/9 along: 255 * 5/9 = 141.7.
    fill(image, roundedRect({0.0f, 0.0f}, {10.0f, 1.0f}, 0.0f),
         gradient({0.5f, 0.0f}, hex(0x000000), {9.5f, 0.0f}, hex(0xFFFFFF)));
    EXPECT_EQ(image.pixel(0, 0)[0], 0);
    EXPECT_EQ(image.pixel(9, 0)[0], 255);
    EXPECT_NEAR(image.pixel(5, 0)[0], 142, 1);  // 5/9 of the way
}

TEST(Paint, BorderPaintsOnlyABandInsideTheEdge) {
    ff::Image image(20, 20);
    border(image, roundedRect({0.0f, 0.0f}, {20.0f, 20.0f}, 0.0f), 3.0f, solid(hex(0xFFFFFF)));
    EXPECT_EQ(alphaAt(image, 1, 10), 1.0f);
    EXPECT_EQ(alphaAt(image, 10, 10), 0.0f);
}

TEST(Paint, ShadowFallsOnTheOffsetSideAndFadesOut) {
    ff::Image image(40, 40);
    // The shadow's circle is centred on (20, 22) and spans y 16 to 28. Pixel (20, 6) is over 9
    // units beyond its edge, more than the softness of 6.
    shadow(image, circle({20.0f, 14.0f}, 6.0f), {0.0f, 8.0f}, 6.0f, glm::vec4(0, 0, 0, 1));
    EXPECT_GT(alphaAt(image, 20, 22), 0.9f);  // under the moved centre
    EXPECT_EQ(alphaAt(image, 20, 6), 0.0f);   // above the shape, away from the offset
    const float rim = alphaAt(image, 20, 28);  // at the moved edge: half
    EXPECT_GT(rim, 0.3f);
    EXPECT_LT(rim, 0.7f);
}

TEST(Paint, PaintingOutsideTheImageIsClippedSafely) {
    ff::Image image(8, 8);
    // This circle spans x from -80 to -20 and touches no pixel. The next one overhangs the image
    // on all four sides.
    fill(image, circle({-50.0f, 100.0f}, 30.0f), solid(hex(0xFFFFFF)));
    fill(image, circle({4.0f, 4.0f}, 100.0f), solid(hex(0xFFFFFF)));
    EXPECT_EQ(alphaAt(image, 7, 7), 1.0f);
}

}  // namespace
