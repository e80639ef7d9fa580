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

std::string speedLabel(float speed) {
    // A NaN or a negative value (a hit, a glitch) reads 0, never "-0" or garbage.
    const float whole = speed > 0.0f ? std::floor(speed) : 0.0f;
    return std::to_string(static_cast<long long>(whole < 1e9f ? whole : 1e9f)) + " KM/H";
}

std::string distanceLabel(float distance) {
    const float whole = std::isfinite(distance) ? std::nearbyint(distance) + 0.0f : 0.0f;
    return formatNumber(whole) + " KM";
}

float rideDistance(float z) {
    // Float arithmetic on purpose: the course marks sit on exact float halves.
    const float units = (z + kCourseOrigin) / kCourseUnit;
    // std::nearbyint rounds halves to even in the default rounding mode; adding
    // 0 turns a rounded -0 into 0 so the label never shows "-0".
    return std::nearbyint(units) + 0.0f;
}

}  // namespace game::ride
