#include "backends/gl/png_writer.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cstdio>
#include <string>

#include "backends/gl/gl_renderer.hpp"

namespace backends {

namespace {

// The encoder does not check its own writes (a full disk passed for success), so it
// encodes into memory and the file is written and closed here, every step checked.
bool writePngFile(const std::string& path, int width, int height, int components, const void* pixels, int stride) {
    std::string bytes;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &bytes, width, height, components, pixels, stride) == 0) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool writePng(const std::string& path, const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        return false;
    }
    return writePngFile(path, image.width, image.height, 4, image.rgba.data(), image.width * 4);
}

}  // namespace backends
