/*
 * Checks that an image has a positive size and exactly four bytes per pixel, then hands it to the
 * PNG file writer as tightly packed rows.
 */
#include "backends/gl/png_writer.hpp"

#include <string>

#include "backends/gl/gl_renderer.hpp"
#include "platform/device/png_file.hpp"

namespace backends {

bool writePng(const std::string& path, const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        return false;
    }
    return engine::writePngFile(path, image.width, image.height, 4, image.rgba.data(), image.width * 4);
}

}  // namespace backends
