#pragma once
// Ray casts against the physics world's solid colliders. Rays never hit triggers and
// there are few solids, so they are tested one by one (bounds first, then each box
// exactly) instead of walking Bullet's broadphase, which holds every trigger as well.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"

class btCollisionObject;
class btCollisionWorld;

namespace engine {

class RayCaster {
public:
    // Lists the objects a ray can hit, in Bullet's order; again only when objects came or
    // went since the last list (`worldChanges` counts them).
    void listSolids(const btCollisionWorld& world, std::uint64_t worldChanges);

    // The static solids of the list: their poses are brought in before a ray.
    const std::vector<Collider::Internal*>& staticSolids() const { return staticSolids_; }

    // The closest listed solid on the segment `from` → `to`, which is `length` long.
    std::optional<RaycastHit> closest(Vec3 from, Vec3 to, float length) const;

private:
    std::uint64_t listedAt_ = ~std::uint64_t{0};
    std::vector<btCollisionObject*> solidObjects_;
    std::vector<Collider::Internal*> staticSolids_;
};

}  // namespace engine
