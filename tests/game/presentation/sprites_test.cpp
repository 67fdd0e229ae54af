// The code-drawn glow sprite: opaque in the middle, fading out smoothly to nothing at its rim,
// the same in every direction.
#include "game/presentation/sprites.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GlowSprite, FadesOutSmoothlyToItsRim) {
    const ff::SpriteLibrary sprites = fivefold::paintSprites();
    const ff::Sprite* glow = sprites.find("glow");
    ASSERT_NE(glow, nullptr);
    const ff::Image& image = glow->image;
    ASSERT_EQ(image.width, 128);
    ASSERT_EQ(image.height, 128);
    auto alpha = [&](int x, int y) { return static_cast<int>(image.pixel(x, y)[3]); };

    EXPECT_EQ(alpha(64, 64), 255);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(64, 0), 0);
    // From the middle out to the rim the alpha never rises and drops by a few levels a pixel
    // at most: a ramp, not a step.
    int levels = 0;
    for (int x = 65; x < 128; ++x) {
        const int inner = alpha(x - 1, 64), outer = alpha(x, 64);
        EXPECT_LE(outer, inner) << "at x " << x;
        EXPECT_LE(inner - outer, 64) << "a hard step at x " << x;
        if (outer > 0 && outer < 255) ++levels;
    }
    EXPECT_GE(levels, 10) << "the edge fades over too few pixels";
    // Round: the same fall-off along a diagonal as along a row.
    for (int r = 0; r < 64; r += 4) {
        const int d = static_cast<int>(std::lround(r / std::sqrt(2.0f)));
        EXPECT_NEAR(alpha(64 + d, 64 + d), alpha(64 + r, 64), 40) << "at radius " << r;
    }
    // What shows is white, so the tint alone gives its colour.
    const std::uint8_t* mid = image.pixel(64 + 52, 64);
    EXPECT_EQ(mid[0], 255);
    EXPECT_EQ(mid[1], 255);
    EXPECT_EQ(mid[2], 255);
}

}  // namespace
