#pragma once
// Writes pixels to a PNG file (stb_image_write).

#include <string>

namespace backends {

struct PixelImage;

// False when the file could not be written.
bool writePng(const std::string& path, const PixelImage& image);

}  // namespace backends
