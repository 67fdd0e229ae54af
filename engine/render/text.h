// Text shaping for the UI: measuring and rasterising UTF-8 text with a TrueType font found on
// the system. It needs no window, so headless runs measure text exactly as windowed runs do.
#pragma once

#include "engine/render/image.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace ff {

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TextEngine {
public:
    // Finds a font (the FIVEFOLD_FONT setting, else the usual Debian font paths); throws
    // FontError naming the places it looked when there is none.
    static std::unique_ptr<TextEngine> create();
    virtual ~TextEngine() = default;

    // Width and height in pixels of the text on one line at this pixel size.
    virtual glm::vec2 measure(std::string_view text, float pixelSize, bool bold = false) = 0;
    // White text with coverage in alpha; the renderer tints it.
    virtual Image rasterize(std::string_view text, float pixelSize, bool bold = false) = 0;
    virtual const std::filesystem::path& fontPath() const = 0;
};

}  // namespace ff
