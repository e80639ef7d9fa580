#pragma once
// What our Bullet objects carry, for the physics sources only: which of our records a
// user pointer points at, the filter groups that keep static objects from pairing,
// and the lookups from a Bullet object back to our collider or body.

#include <cstddef>

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/physics/physics_internal.hpp"

namespace engine {

// What a Bullet object's user pointer points at.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// Objects without a rigid body never pair with each other; anything carried by a body pairs with all.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMovingMask = btBroadphaseProxy::AllFilter;

inline const Rigidbody::Internal* carrierOf(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kBodyObject) return static_cast<const Rigidbody::Internal*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject) return static_cast<const Collider::Internal*>(o->getUserPointer())->body;
    return nullptr;
}

inline Collider::Internal* colliderOf(const btCollisionObject* o, int childIndex) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kColliderObject) return static_cast<Collider::Internal*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const Rigidbody::Internal*>(o->getUserPointer());
        if (!b->usesCompound) return b->solids.empty() ? nullptr : b->solids.front();
        if (childIndex >= 0 && static_cast<std::size_t>(childIndex) < b->solids.size()) {
            return b->solids[static_cast<std::size_t>(childIndex)];
        }
    }
    return nullptr;
}

}  // namespace engine
