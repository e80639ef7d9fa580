#pragma once
// Vector and rotation types of the engine, with the game's Euler convention:
// angles in degrees, applied about z, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Colour from hue, saturation and value, each 0 … 1.
Color colorFromHsv(float h, float s, float v);

// Axis-aligned box in world space.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half the size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

inline Quat identityRotation() { return Quat{1.0f, 0.0f, 0.0f, 0.0f}; }

// Rotation from Euler angles in degrees: about z first, then x, then y.
Quat fromEuler(Vec3 degrees);
inline Quat fromEuler(float x, float y, float z) { return fromEuler(Vec3{x, y, z}); }

// The Euler angles (degrees, each in [0, 360)) that fromEuler turns back into q.
Vec3 toEuler(const Quat& q);

// Rotation of `degrees` about `axis` (right-hand rule on our axes).
Quat angleAxis(float degrees, Vec3 axis);

}  // namespace engine
