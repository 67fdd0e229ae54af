// The SDL_ttf text engine: measuring and rasterising with a system font, and the errors when
// the font setting points nowhere useful.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/text.h"
#include "tests/support/env_override.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test gets a freshly created engine, and the checks compare results with each other instead
// of with stored pictures, so they hold for whichever font the engine finds. Measuring and
// rasterising are tied together by requiring the image to have exactly the measured size. The font
// tests work without the fixture, because the font setting has to be in place before the engine is
// created.
class RenderText : public ::testing::Test {
protected:
    std::unique_ptr<ff::TextEngine> text = ff::TextEngine::create();
};

TEST_F(RenderText, MeasuresGrowWithTextAndSize) {
    const glm::vec2 small = text->measure("Fivefold", 20.0f);
    const glm::vec2 large = text->measure("Fivefold", 40.0f);
    EXPECT_GT(small.x, 40.0f);
    EXPECT_NEAR(large.x / small.x, 2.0f, 0.15f);
    EXPECT_NEAR(large.y / small.y, 2.0f, 0.15f);
    EXPECT_GT(text->measure("Fivefold party", 20.0f).x, small.x);
    EXPECT_GT(text->measure("Fivefold", 20.0f, true).x, small.x);
    // Empty text has no width but still a full line height, so a layout does not collapse while a
    // label is blank.
    const glm::vec2 empty = text->measure("", 20.0f);
    EXPECT_EQ(empty.x, 0.0f);
    EXPECT_EQ(empty.y, small.y);
}

TEST_F(RenderText, RasterIsWhiteCoverageOfTheMeasuredSize) {
    for (bool bold : {false, true}) {
        const ff::Image image = text->rasterize("Hello, world", 24.0f, bold);
        const glm::vec2 size = text->measure("Hello, world", 24.0f, bold);
        EXPECT_EQ(image.width, static_cast<int>(size.x));
        EXPECT_EQ(image.height, static_cast<int>(size.y));
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4));
        int covered = 0;
        int clear = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const std::uint8_t* p = image.pixel(x, y);
                // Only nearly opaque pixels are counted as covered; the soft edges between 1 and
                // 200 count as neither covered nor clear.
                if (p[3] > 200) {
                    ++covered;
                    EXPECT_EQ(p[0], 255);
                    EXPECT_EQ(p[1], 255);
                    EXPECT_EQ(p[2], 255);
                }
                if (p[3] == 0) ++clear;
            }
        }
        EXPECT_GT(covered, 50);
        EXPECT_GT(clear, covered);
    }
}

TEST_F(RenderText, OddInputGivesEmptyOrReplacementRastersNotCrashes) {
    EXPECT_EQ(text->rasterize("", 24.0f).width, 0);
    // The bytes ff and fe can never occur in valid UTF-8.
    EXPECT_GT(text->rasterize("\xff\xfe broken", 24.0f).width, 0);
    EXPECT_GT(text->measure("x", -5.0f).y, 0.0f);  // sizes are brought into range
    EXPECT_GT(text->measure("x", NAN).y, 0.0f);
    // The cache hands back equal rasters.
    EXPECT_EQ(text->rasterize("again", 18.0f).rgba, text->rasterize("again", 18.0f).rgba);
}

TEST(RenderTextFont, UsesTheFontSetting) {
    const std::filesystem::path font = ff::TextEngine::create()->fontPath();
    fftest::EnvOverride setting("FIVEFOLD_FONT", font.string());
    EXPECT_EQ(ff::TextEngine::create()->fontPath(), font);
}

TEST(RenderTextFont, MissingOrBrokenFontsFailNamingThePlace) {
    fftest::TempDir dir;
    {
        // The inner scope ends this override before the next one sets the same variable.
        fftest::EnvOverride setting("FIVEFOLD_FONT", (dir / "nowhere.ttf").string());
        try {
            ff::TextEngine::create();
            FAIL() << "a missing font was accepted";
        } catch (const ff::FontError& e) {
            EXPECT_NE(std::string(e.what()).find("nowhere.ttf"), std::string::npos) << e.what();
        }
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // engine opens it.
    std::ofstream(dir / "junk.ttf") << "not a font";
    fftest::EnvOverride setting("FIVEFOLD_FONT", (dir / "junk.ttf").string());
    try {
        ff::TextEngine::create();
        FAIL() << "a broken font was accepted";
    } catch (const ff::FontError& e) {
        EXPECT_NE(std::string(e.what()).find("junk.ttf"), std::string::npos) << e.what();
    }
}

}  // namespace
