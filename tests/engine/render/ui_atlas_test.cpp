// Shelf packing for the UI atlas: rectangles stay inside the area and apart, rows fill before
// new ones open, and a full area says so until cleared.
#include "engine/render/ui_atlas.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(RenderUiAtlasPacking, FillsRowsLeftToRightThenOpensNewOnes) {
    ff::ShelfPacker packer({100, 100});
    EXPECT_EQ(packer.insert({40, 20}), glm::ivec2(0, 0));
    EXPECT_EQ(packer.insert({40, 18}), glm::ivec2(40, 0));  // close enough in height to share
    EXPECT_EQ(packer.insert({30, 20}), glm::ivec2(0, 20));  // no room left in the first row
    EXPECT_EQ(packer.insert({10, 5}), glm::ivec2(0, 40));   // too short for a 20 high row
    EXPECT_EQ(packer.insert({60, 20}), glm::ivec2(30, 20));
}

TEST(RenderUiAtlasPacking, RefusesWhatDoesNotFitUntilCleared) {
    ff::ShelfPacker packer({64, 64});
    EXPECT_FALSE(packer.insert({65, 1}));
    EXPECT_FALSE(packer.insert({0, 10}));
    EXPECT_TRUE(packer.insert({64, 40}));
    EXPECT_FALSE(packer.insert({10, 30}));
    EXPECT_TRUE(packer.insert({10, 24}));
    packer.clear();
    EXPECT_EQ(packer.insert({10, 30}), glm::ivec2(0, 0));
}

TEST(RenderUiAtlasPacking, RectanglesNeverOverlapOrLeaveTheArea) {
    ff::ShelfPacker packer({256, 256});
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(1, 60);
    std::vector<glm::ivec4> placed;
    for (int i = 0; i < 400; ++i) {
        const glm::ivec2 size{side(random), side(random)};
        const auto at = packer.insert(size);
        if (!at) continue;
        const glm::ivec4 r(*at, *at + size);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.z, 256);
        EXPECT_LE(r.w, 256);
        for (const glm::ivec4& o : placed)
            ASSERT_FALSE(r.x < o.z && o.x < r.z && r.y < o.w && o.y < r.w) << "overlap at " << i;
        placed.push_back(r);
    }
    EXPECT_GT(placed.size(), 20u);
}

}  // namespace
