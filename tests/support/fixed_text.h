// A text engine with fixed metrics, so that layout tests know every size without a font:
// every character is half the pixel size wide and a line is the pixel size high.
#pragma once

#include "engine/render/text.h"

#include <filesystem>
#include <string_view>

namespace fftest {

class FixedText : public ff::TextEngine {
public:
    glm::vec2 measure(std::string_view text, float pixelSize, bool) override {
        return {0.5f * pixelSize * static_cast<float>(text.size()), pixelSize};
    }
    ff::Image rasterize(std::string_view, float, bool) override { return {}; }
    const std::filesystem::path& fontPath() const override { return path_; }

private:
    std::filesystem::path path_ = "fixed";
};

}  // namespace fftest
