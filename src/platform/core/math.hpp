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

inline Quat identityRotation() { return Quat{1.0f, 0.0f, 0.0f, 0.0f}; }

// Rotation from Euler angles in degrees: about z first, then x, then y.
Quat fromEuler(Vec3 degrees);
inline Quat fromEuler(float x, float y, float z) { return fromEuler(Vec3{x, y, z}); }

// The Euler angles (degrees, each in [0, 360)) that fromEuler turns back into q.
Vec3 toEuler(const Quat& q);

// Rotation of `degrees` about `axis` (right-hand rule on our axes).
Quat angleAxis(float degrees, Vec3 axis);

}  // namespace engine
