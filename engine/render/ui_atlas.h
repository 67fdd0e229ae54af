// One texture for the UI's small images (sprites and rasterised text), so a whole canvas
// draws with a few calls. Images are packed on shelves; when the atlas is full it starts
// over with what is still being drawn.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/image.h"

namespace ff {

// Rows of rectangles in a fixed area, each row as tall as its first rectangle.
class ShelfPacker {
public:
    explicit ShelfPacker(glm::ivec2 size) : size_(size) {}
    // The top-left corner of a free rectangle of that size, or none when it does not fit.
    std::optional<glm::ivec2> insert(glm::ivec2 size);
    void clear() { shelves_.clear(); }

private:
    struct Shelf {
        int y;
        int height;
        int used;  // width taken from the left
    };
    glm::ivec2 size_;
    std::vector<Shelf> shelves_;
};

// An image's place in the atlas: texture coordinates (u0, v0, u1, v1) and its pixel size.
struct AtlasRegion {
    glm::vec4 uv;
    glm::vec2 size;
};

class UiAtlas {
public:
    static constexpr int kSize = 2048;
    static constexpr int kMaxImage = 512;  // larger images get textures of their own

    UiAtlas();
    GLuint texture() const { return texture_.id(); }

    // Where the image stored under key lies; none when it was never added or the atlas has
    // started over since.
    std::optional<AtlasRegion> find(const std::string& key) const;
    // Adds the image (at most kMaxImage a side); none when the atlas is full: draw what uses
    // it, clear() and add again.
    std::optional<AtlasRegion> add(const std::string& key, const Image& image);
    void clear();
    // A texel that is always white, for untextured quads.
    glm::vec2 white() const { return white_; }

private:
    GlTexture texture_;
    ShelfPacker packer_{{kSize, kSize}};
    std::unordered_map<std::string, AtlasRegion> regions_;
    glm::vec2 white_{0.0f};
};

}  // namespace ff
