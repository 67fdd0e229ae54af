// A PNG a run wrote, read back for the tests that look at what the game drew.
#pragma once

#include <stb/stb_image.h>

#include <glm/vec3.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>

namespace fftest {

struct Picture {
    int width = 0, height = 0;
    std::shared_ptr<unsigned char> pixels;  // RGB, rows from the top; empty when unreadable
    const unsigned char* bytes(int x, int y) const {
        return pixels.get() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
    // Colour at (x, y) from the top left.
    glm::ivec3 at(int x, int y) const {
        const unsigned char* p = bytes(x, y);
        return {p[0], p[1], p[2]};
    }
};

inline Picture readPng(const std::filesystem::path& path) {
    Picture pic;
    int channels = 0;
    pic.pixels.reset(stbi_load(path.string().c_str(), &pic.width, &pic.height, &channels, 3), stbi_image_free);
    return pic;
}

}  // namespace fftest
