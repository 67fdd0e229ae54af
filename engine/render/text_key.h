// The identity of a rasterised string: the text engine and the renderer's text textures are
// cached under it, so both must round font sizes the same way.
#pragma once

#include <algorithm>
#include <cmath>
#include <compare>
#include <string>
#include <string_view>

namespace ff {

// Fonts are opened at whole pixel sizes; absurd sizes are brought into range.
inline int fontPixels(float pixelSize) {
    if (!std::isfinite(pixelSize)) return 1;
    return std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 512);
}

struct TextKey {
    std::string text;
    int pixels = 1;
    bool bold = false;

    TextKey(std::string_view t, float pixelSize, bool b)
        : text(t), pixels(fontPixels(pixelSize)), bold(b) {}
    auto operator<=>(const TextKey&) const = default;
};

}  // namespace ff
