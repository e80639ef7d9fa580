#pragma once
// Writes pixels to a PNG file, every step checked: false when the file could not
// be written whole (a full disk, a missing folder, a read-only place).

#include <string>

namespace engine {

// `components` per pixel (3 RGB, 4 RGBA), rows `stride` bytes apart, top row first.
bool writePngFile(const std::string& path, int width, int height, int components, const void* pixels, int stride);

}  // namespace engine
