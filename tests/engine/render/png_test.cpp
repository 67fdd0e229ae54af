// PNG output: pixels survive a round trip through a file, and failures name the path.
#include "engine/render/png.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "tests/support/temp_dir.h"

namespace {

// Writes images as PNG files and checks the outcome: pixels read back by an independent decoder
// must match byte for byte, and failures must throw an ImageWriteError. The pixels vary by column
// in red and alpha and by row in green, so swapped channels or flipped rows would show.
TEST(RenderPng, WritesPixelsThatReadBack) {
    fftest::TempDir dir;
    ff::Image image(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 100);
            p[1] = static_cast<std::uint8_t>(y * 200);
            p[2] = 7;
            p[3] = static_cast<std::uint8_t>(255 - x);
        }
    const auto path = dir / "shot.png";
    ff::writePng(image, path);
    int w = 0, h = 0, channels = 0;
    stbi_uc* read = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(read, read + 3 * 2 * 4), image.rgba);
    stbi_image_free(read);
}

TEST(RenderPng, FailuresNameThePath) {
    fftest::TempDir dir;
    const auto path = dir / "missing-folder" / "shot.png";
    try {
        ff::writePng(ff::Image(2, 2), path);
        FAIL() << "wrote into a folder that does not exist";
    } catch (const ff::ImageWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    EXPECT_THROW(ff::writePng(ff::Image(), dir / "empty.png"), ff::ImageWriteError);
    ff::Image torn(4, 4);
    // A 4 x 4 image needs 64 bytes and now has 10, so it must be refused before a file appears.
    torn.rgba.resize(10);
    EXPECT_THROW(ff::writePng(torn, dir / "torn.png"), ff::ImageWriteError);
    EXPECT_FALSE(std::filesystem::exists(dir / "torn.png"));
}

// On Linux /dev/full opens normally and fails writes with a disk-full error, so the failure comes
// after opening. Cleaning up must then leave the device alone, since it is not a regular file.
TEST(RenderPng, AFullDiskIsAFailureNotAWrittenFile) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    try {
        ff::writePng(ff::Image(8, 8), "/dev/full");
        FAIL() << "a write that the disk refused was reported as done";
    } catch (const ff::ImageWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("is the disk full?"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "the device stays";
}

}  // namespace
