// The identity of a rasterised string: the text engine and the renderer's text textures are
// cached under it, so both must round font sizes the same way.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <tuple>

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
    bool operator==(const TextKey&) const = default;
    // Spelled out: the browser toolchain's standard library has no three-way string comparison.
    bool operator<(const TextKey& o) const {
        return std::tie(text, pixels, bold) < std::tie(o.text, o.pixels, o.bold);
    }
};

}  // namespace ff
