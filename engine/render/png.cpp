// PNG output through stb_image_write (the system's libstb carries its implementation).
#include "engine/render/png.h"

#include <stb/stb_image_write.h>

#include <string>

namespace ff {

void writePng(const Image& image, const std::filesystem::path& path) {
    const std::size_t expected = static_cast<std::size_t>(image.width) * image.height * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected)
        throw ImageWriteError("cannot write " + path.string() + ": the image is " +
                              std::to_string(image.width) + "x" + std::to_string(image.height) +
                              " with " + std::to_string(image.rgba.size()) +
                              " bytes; expected a non-empty RGBA image");
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                       image.width * 4) == 0)
        throw ImageWriteError(
            "cannot write " + path.string() +
            ": the file could not be created (does its folder exist and is it writable?)");
}

}  // namespace ff
