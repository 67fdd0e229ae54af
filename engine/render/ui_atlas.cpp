// The UI atlas. Each image is stored with a one-pixel frame copied from its own edges, so
// filtering at its border never reaches a neighbour.
#include "engine/render/ui_atlas.h"

#include <algorithm>
#include <cstring>

namespace ff {

// Packs small images into one shared texture and remembers by key where each one lies. add()
// reserves a rectangle through insert(), uploads the framed copy there and records its texture
// coordinates, which find() returns later. Space comes back only through clear(), which empties
// packer and regions together and stores the white texel again. Regions handed out before a
// clear() then point at space that new images may overwrite.
std::optional<glm::ivec2> ShelfPacker::insert(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0 || size.x > size_.x || size.y > size_.y) return std::nullopt;
    // The first shelf tall enough that this would not waste more than a third of.
    for (Shelf& shelf : shelves_) {
        // Whole-number form of the two-thirds rule: a shelf 30 high takes heights 20 to 30, but
        // not 19, since 57 < 60.
        if (size.y <= shelf.height && size.y * 3 >= shelf.height * 2 &&
            shelf.used + size.x <= size_.x) {
            const glm::ivec2 at{shelf.used, shelf.y};
            shelf.used += size.x;
            return at;
        }
    }
    // A new shelf starts where the last one ends, and its height is fixed from then on.
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (top + size.y > size_.y) return std::nullopt;
    shelves_.push_back({top, size.y, size.x});
    return glm::ivec2(0, top);
}

namespace {

Image framed(const Image& image) {
    Image out(image.width + 2, image.height + 2);
    for (int y = 0; y < out.height; ++y) {
        // Clamping repeats the edge rows: for a height of 2, output rows 0 to 3 read source rows
        // 0, 0, 1, 1. The image must not be empty.
        const int sy = std::clamp(y - 1, 0, image.height - 1);
        for (int x = 0; x < out.width; ++x) {
            const int sx = std::clamp(x - 1, 0, image.width - 1);
            std::memcpy(out.pixel(x, y), image.pixel(sx, sy), 4);
        }
    }
    return out;
}

}  // namespace

UiAtlas::UiAtlas() {
    texture_ = GlTexture::create();
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    clear();
}

void UiAtlas::clear() {
    packer_.clear();
    regions_.clear();
    Image white(2, 2);
    std::fill(white.rgba.begin(), white.rgba.end(), std::uint8_t{255});
    const glm::vec4 uv = add("", white)->uv;
    // The middle of the 2x2 image, where linear filtering blends white texels only.
    white_ = (glm::vec2(uv.x, uv.y) + glm::vec2(uv.z, uv.w)) * 0.5f;
}

std::optional<AtlasRegion> UiAtlas::find(const std::string& key) const {
    auto it = regions_.find(key);
    if (it == regions_.end()) return std::nullopt;
    return it->second;
}

std::optional<AtlasRegion> UiAtlas::add(const std::string& key, const Image& image) {
    const std::optional<glm::ivec2> at = packer_.insert({image.width + 2, image.height + 2});
    if (!at) return std::nullopt;
    const Image upload = framed(image);
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at->x, at->y, upload.width, upload.height, GL_RGBA,
                    GL_UNSIGNED_BYTE, upload.rgba.data());
    const float texel = 1.0f / static_cast<float>(kSize);
    // The + 1 skips the frame: a 30 pixel wide image packed at x = 64 spans u from 65/2048 to
    // 95/2048.
    const AtlasRegion region{
        {static_cast<float>(at->x + 1) * texel, static_cast<float>(at->y + 1) * texel,
         static_cast<float>(at->x + 1 + image.width) * texel,
         static_cast<float>(at->y + 1 + image.height) * texel},
        {static_cast<float>(image.width), static_cast<float>(image.height)}};
    regions_[key] = region;
    return region;
}

}  // namespace ff
