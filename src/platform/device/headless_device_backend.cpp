#include "platform/device/headless_device_backend.hpp"

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
// The library is not ours: its internals trip our stricter warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow=local"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

bool HeadlessDeviceBackend::captureScreenshot(const std::string& path) {
    constexpr std::uint8_t kGrey = 128;
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kShotWidth) * kShotHeight * 3, kGrey);
    return stbi_write_png(path.c_str(), kShotWidth, kShotHeight, 3, pixels.data(), kShotWidth * 3) != 0;
}

}  // namespace engine
