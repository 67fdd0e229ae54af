// Writing images as PNG files (screenshots).
#pragma once

#include <filesystem>
#include <stdexcept>

#include "engine/render/image.h"

namespace ff {

struct ImageWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ImageWriteError naming the path when the image is empty or the file cannot be written.
void writePng(const Image& image, const std::filesystem::path& path);

}  // namespace ff
