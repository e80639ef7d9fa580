/*
 * Loads a screenshot as tightly packed rows of three bytes a pixel and measures its pixels; the
 * colour count and the brightness both read through at.
 */
#include "e2e/picture.hpp"

#include <algorithm>
#include <set>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace e2e {

std::array<int, 3> Picture::at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

std::size_t Picture::colours(int x0, int y0, int x1, int y1) const {
    std::set<int> seen;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            const std::array<int, 3> c = at(x, y);
            // Dropping the low 3 bits of each channel leaves 5, packed into one 15-bit key, so
            // channel values 8 and 15 count as the same shade.
            seen.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
        }
    }
    return seen.size();
}

// The patch must lie wholly inside the picture, since nothing here clamps it, and size must be
// above 0.
double Picture::brightness(int x0, int y0, int size) const {
    double sum = 0.0;
    for (int y = y0; y < y0 + size; ++y) {
        for (int x = x0; x < x0 + size; ++x) {
            const std::array<int, 3> c = at(x, y);
            sum += c[0] + c[1] + c[2];
        }
    }
    return sum / (3.0 * size * size);
}

Picture loadPicture(const std::string& path) {
    Picture p;
    int channels = 0;
    if (unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3)) {
        p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
        stbi_image_free(data);
    }
    return p;
}

}  // namespace e2e
