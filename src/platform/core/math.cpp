/*
 * Converts hue-based colours to RGB and rotations to and from Euler degrees. The two Euler
 * functions form a pair built on the same product, y * x * z, so a change of order in one has to
 * be matched in the other.
 */
#include "platform/core/math.hpp"

#include <cmath>

namespace engine {
namespace {

// Brings an angle into [0, 360): -90 stays -90 through fmod and becomes 270.
float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // fmod can hand back 360 after the correction for tiny negatives.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

Color colorFromHsv(float h, float s, float v) {
    // Hue wraps, so 1.25 acts as 0.25. With s = v = 1 that gives hp = 1.5, sector 1 and x = 0.5,
    // hence the colour (0.5, 1, 0).
    h = h - std::floor(h);
    const float c = v * s;
    const float hp = h * 6.0f;
    const float x = c * (1.0f - std::abs(std::fmod(hp, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp) % 6) {
        case 0: r = c; g = x; break;
        case 1: r = x; g = c; break;
        case 2: g = c; b = x; break;
        case 3: g = x; b = c; break;
        case 4: r = x; b = c; break;
        default: r = c; b = x; break;
    }
    const float m = v - c;
    return {r + m, g + m, b + m, 1.0f};
}

// The axis may have any length except zero, which cannot be normalized.
Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Quat fromEuler(Vec3 d) {
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

Vec3 toEuler(const Quat& q) {
    // m = Ry * Rx * Rz; glm matrices are column-major, m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    // Rounding can push the element just past 1, where asin would give NaN.
    const float x = std::asin(glm::clamp(-m12, -1.0f, 1.0f));
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(m12) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same line, so z stays 0 and y
        // carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

}  // namespace engine
