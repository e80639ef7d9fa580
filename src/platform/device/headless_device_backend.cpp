#include "platform/device/headless_device_backend.hpp"
#include "platform/device/png_file.hpp"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>  // a system include: its internals do not meet our warnings

namespace engine {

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

bool HeadlessDeviceBackend::captureScreenshot(const std::string& path) {
    constexpr std::uint8_t kGrey = 128;
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kShotWidth) * kShotHeight * 3, kGrey);
    return writePngFile(path, kShotWidth, kShotHeight, 3, pixels.data(), kShotWidth * 3);
}

}  // namespace engine
