// The bounded cache behind the text rasters and textures.
#include "engine/render/lru_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills caches of two entries past their limit to see which one goes. A find counts as a use, so
// looking up 1 leaves 2 as the oldest, and the callback receives the dropped value.
TEST(RenderLruCache, DropsTheLeastRecentlyUsedAndTellsWhich) {
    std::vector<std::string> dropped;
    ff::LruCache<int, std::string> cache(2,
                                         [&](std::string& v) { dropped.push_back(std::move(v)); });
    cache.insert(1, "one");
    cache.insert(2, "two");
    ASSERT_NE(cache.find(1), nullptr);  // 1 is now the more recent
    cache.insert(3, "three");
    EXPECT_EQ(dropped, std::vector<std::string>{"two"});
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_EQ(*cache.find(1), "one");
    EXPECT_EQ(*cache.find(3), "three");
    EXPECT_EQ(cache.size(), 2u);
}

// Replacing also counts as a use: 1 becomes the more recent, so 3 pushes out 2. A capacity of 0 is
// refused.
TEST(RenderLruCache, InsertingAnExistingKeyReplacesWithoutDropping) {
    ff::LruCache<int, int> cache(2);
    cache.insert(1, 10);
    cache.insert(2, 20);
    EXPECT_EQ(cache.insert(1, 11), 11);
    cache.insert(3, 30);  // 2 was the least recent
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_EQ(*cache.find(1), 11);
    EXPECT_THROW((ff::LruCache<int, int>(0)), std::invalid_argument);
}

}  // namespace
