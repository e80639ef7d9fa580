#pragma once
// A PNG screenshot of the window, read back for the window tests' checks.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace e2e {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    std::array<int, 3> at(int x, int y) const;
    // Distinct colours in [x0, x1) × [y0, y1), quantised to 32 levels a
    // channel: a blank or broken frame has a handful.
    std::size_t colours(int x0, int y0, int x1, int y1) const;
    std::size_t colours() const { return colours(0, 0, width, height); }
    // Mean of the channels over a square patch.
    double brightness(int x0, int y0, int size) const;
    // The same at (x, y) of the 1280 × 720 layout, scaled to this picture.
    double brightnessOfLayout(int x, int y, int size = 12) const {
        return brightness(x * width / 1280, y * height / 720, size);
    }
};

// Empty (0 × 0) when the file cannot be read.
Picture loadPicture(const std::string& path);

}  // namespace e2e
