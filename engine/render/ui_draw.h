// What the UI toolkit hands the renderer each frame: quads and text runs in screen pixels
// (origin at the bottom left, y up), in drawing order, each optionally clipped to a rectangle.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ff {

struct Sprite;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class TextAlign { Left, Center, Right };

struct UiQuad {
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};
    float rotation = 0.0f;              // radians about the screen's z, counter-clockwise
    glm::vec4 color{1.0f};
    const Sprite* sprite = nullptr;     // none: a plain coloured quad
    bool sliced = false;                // nine-slice with the sprite's borders (scaled by `sliceScale`)
    float sliceScale = 1.0f;
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.0f;            // 0..1
    int fillOrigin = 0;                 // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
                                        // radial: 0 bottom, 1 right, 2 top, 3 left (clockwise)
};

struct UiText {
    glm::vec2 center{0.0f};             // of the text's layout box
    glm::vec2 boxSize{0.0f};
    float rotation = 0.0f;
    std::string text;                   // UTF-8
    float pixelSize = 32.0f;            // font size in screen pixels
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
    bool bold = false;
};

struct UiDrawItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    UiQuad quad;
    UiText text;
    std::optional<glm::vec4> clip;      // x, y, width, height in screen pixels
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
    // The first item drawn over the overlay cameras' views; the ones before it are under them.
    std::size_t aboveOverlays = std::numeric_limits<std::size_t>::max();
    void clear() {
        items.clear();
        aboveOverlays = std::numeric_limits<std::size_t>::max();
    }
};

}  // namespace ff
