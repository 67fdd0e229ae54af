// GPU copies of images: sprites by name (uploaded again when the library's copy changes) and
// a white texel for untextured drawing.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/render/gl.h"
#include "engine/render/image.h"

namespace ff {

// A texture with the image's pixels, linear filtering and clamped edges.
GlTexture uploadTexture(const Image& image);
GLint maxTextureSize();
// Not empty, with its four bytes a pixel, and within the largest texture.
bool usableImage(const Image& image);

class SpriteTextures {
public:
    SpriteTextures();
    GLuint white() const { return white_.id(); }
    // The sprite's texture; the white texel for none or an empty image.
    GLuint get(const Sprite* sprite);

private:
    struct Entry {
        std::uint64_t revision = 0;
        GlTexture texture;
    };
    GlTexture white_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace ff
