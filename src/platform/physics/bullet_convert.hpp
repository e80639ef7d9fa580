#pragma once
// Our math types to Bullet's and back, for the physics sources only.

#include <LinearMath/btTransform.h>

#include "platform/physics/physics_internal.hpp"

namespace engine {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat{q.w(), q.x(), q.y(), q.z()}; }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose toPose(const btTransform& t) { return {toVec(t.getOrigin()), toQuat(t.getRotation())}; }

// Two boxes overlap with some depth (touching is not overlapping). `h` are half extents.
bool boxesOverlap(const btTransform& ta, const btVector3& ha, const btTransform& tb, const btVector3& hb);

}  // namespace engine
