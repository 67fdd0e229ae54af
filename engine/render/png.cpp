// PNG output through stb_image_write (the system's libstb carries its implementation).
#include "engine/render/png.h"

#include <stb/stb_image_write.h>

#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace ff {

void writePng(const Image& image, const std::filesystem::path& path) {
    const std::size_t expected = static_cast<std::size_t>(image.width) * image.height * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected)
        throw ImageWriteError("cannot write " + path.string() + ": the image is " +
                              std::to_string(image.width) + "x" + std::to_string(image.height) +
                              " with " + std::to_string(image.rgba.size()) +
                              " bytes; expected a non-empty RGBA image");
    // Encoded in memory and written through a checked stream: stb's own file writer does not
    // notice a full disk, and would leave a cut file reported as written.
    std::vector<char> encoded;
    const auto append = [](void* context, void* data, int size) {
        auto& out = *static_cast<std::vector<char>*>(context);
        out.insert(out.end(), static_cast<const char*>(data), static_cast<const char*>(data) + size);
    };
    if (stbi_write_png_to_func(append, &encoded, image.width, image.height, 4, image.rgba.data(),
                               image.width * 4) == 0)
        throw ImageWriteError("cannot write " + path.string() + ": the PNG encoder failed");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        throw ImageWriteError(
            "cannot write " + path.string() +
            ": the file could not be created (does its folder exist and is it writable?)");
    file.write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
    file.close();
    if (!file) {
        // A cut file is worse than none; a device (/dev/full) is never removed.
        std::error_code ignored;
        if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
        throw ImageWriteError("cannot write " + path.string() + ": writing its " +
                              std::to_string(encoded.size()) + " bytes failed (is the disk full?)");
    }
}

}  // namespace ff
