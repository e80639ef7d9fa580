#include "ride/ride_numbers.hpp"

#include <cmath>
#include <cstdio>

#include "ride/ride_tables.hpp"

namespace game::ride {

std::string formatNumber(float value) {
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

float rideDistance(float z) {
    // Float arithmetic on purpose: the course marks sit on exact float halves.
    const float units = (z + kCourseOrigin) / kCourseUnit;
    // std::nearbyint rounds halves to even in the default rounding mode; adding
    // 0 turns a rounded -0 into 0 so the label never shows "-0".
    return std::nearbyint(units) + 0.0f;
}

}  // namespace game::ride
