// Images and the sprite library. Every sprite of the game is drawn by code into an Image and
// registered here by name; UI images and materials refer to sprites by that name.
#pragma once

#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

// RGBA, 8 bits a channel, straight (not premultiplied) alpha, rows from the top down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

struct Sprite {
    std::string name;
    Image image;
    // Nine-slice borders in pixels (left, bottom, right, top); zero when the sprite stretches.
    glm::vec4 border{0.0f};
    std::uint64_t revision = 0;  // changes when the sprite is replaced, so the GPU copy refreshes
};

// A world's sprites by name (the world's SpriteLibrary service); worlds without one draw
// images in their plain colour.
class SpriteLibrary {
public:
    // Adds or replaces a sprite.
    const Sprite& add(std::string name, Image image, glm::vec4 border = glm::vec4(0.0f));
    const Sprite* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
    std::uint64_t revision_ = 0;
};

}  // namespace ff
