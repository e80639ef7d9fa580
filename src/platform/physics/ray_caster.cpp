/*
 * Finds the nearest solid box that a segment meets, by testing each one in a cached list.
 * `listSolids` fills that list from Bullet's collision objects, and `closest` reads it without
 * refreshing it, so listing comes first. `closest` also reads each object's world transform and
 * broadphase bounds as they stand, so moved objects have to be brought up to date before the call.
 * Within a cast, each accepted hit shortens the reach that later objects are tested against.
 */
#include "platform/physics/ray_caster.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/bullet_objects.hpp"

namespace engine {
namespace {

// A ray along the unit `dir` from `from` against a box of half sizes `h` at `pose`: the
// distance at which it enters and the face it enters through. A ray that starts inside,
// or misses within `longest`, hits nothing (as with Bullet's ray test of a box).
bool rayEntersBox(const btTransform& pose, const btVector3& h, const btVector3& from, const btVector3& dir,
                  btScalar longest, btScalar& enter, btVector3& normal) {
    const btMatrix3x3& basis = pose.getBasis();
    // A vector on the left multiplies by the transpose, which for a rotation is its inverse, so no
    // inverse is built.
    const btVector3 o = (from - pose.getOrigin()) * basis;  // into the box's own axes
    const btVector3 d = dir * basis;
    enter = -BT_LARGE_FLOAT;
    btScalar leave = BT_LARGE_FLOAT;
    int face = -1;
    btScalar side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: there is nothing to divide by, and the ray is either
        // outside them for good or not limited by them.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
        // With h = 1, o = -5, d = 1 this gives near 4 and far 6, entering through the negative
        // face. With o = 5, d = -1 it gives 6 and 4, so the two are swapped and the face is the
        // positive one.
        btScalar near = (-h[i] - o[i]) / d[i];
        btScalar far = (h[i] - o[i]) / d[i];
        btScalar through = -1.0f;
        if (near > far) {
            std::swap(near, far);
            through = 1.0f;
        }
        if (near > enter) {
            enter = near;
            face = i;
            side = through;
        }
        // The ray is in the box only while between all three pairs of faces: the latest entry must
        // not come after the earliest exit.
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    // A negative entry means the start is inside the box or already past it.
    if (face < 0 || enter < 0.0f || enter > longest) return false;
    normal = basis.getColumn(face) * side;
    return true;
}

struct SolidHit {
    const btCollisionObject* object = nullptr;
    int child = -1;  // the compound child hit, -1 for a plain box
    btScalar fraction = 1.0f;  // along from → to
    btVector3 normal{0.0f, 0.0f, 0.0f};
};

}  // namespace

void RayCaster::listSolids(const btCollisionWorld& world, std::uint64_t worldChanges) {
    if (listedAt_ == worldChanges) return;
    solidObjects_.clear();
    staticSolids_.clear();
    const btCollisionObjectArray& all = world.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btBroadphaseProxy* proxy = all[i]->getBroadphaseHandle();
        // `closest` reads the proxy of every listed object without a null check, so objects
        // without one must stay out.
        if (!all[i]->hasContactResponse() || !proxy) continue;
        // What a ray of the default group and every mask is let through to.
        if ((proxy->m_collisionFilterMask & btBroadphaseProxy::DefaultFilter) == 0) continue;
        if (proxy->m_collisionFilterGroup == 0) continue;
        solidObjects_.push_back(all[i]);
        // The user pointer is cast to a collider only under this index; other solids are listed
        // for the ray alone.
        if (all[i]->getUserIndex() == kColliderObject) {
            staticSolids_.push_back(static_cast<Collider::Internal*>(all[i]->getUserPointer()));
        }
    }
    listedAt_ = worldChanges;
}

std::optional<RaycastHit> RayCaster::closest(Vec3 fromPoint, Vec3 toPoint, float length) const {
    const btVector3 from = toBt(fromPoint);
    const btVector3 to = toBt(toPoint);
    const btVector3 along = to - from;
    const btScalar longest = along.length();
    const btVector3 dir = along / longest;
    auto invert = [](btScalar v) { return v == 0.0f ? BT_LARGE_FLOAT : 1.0f / v; };
    const btVector3 inverse(invert(dir[0]), invert(dir[1]), invert(dir[2]));
    // 1 where the ray runs towards the negative side, which makes the upper bound the near one on
    // that axis.
    const unsigned int signs[3] = {inverse[0] < 0.0f, inverse[1] < 0.0f, inverse[2] < 0.0f};
    SolidHit best;
    auto consider = [&](const btCollisionObject* o, int child, const btTransform& pose, const btBoxShape& box) {
        btScalar enter = 0.0f;
        btVector3 normal;
        if (!rayEntersBox(pose, box.getHalfExtentsWithMargin(), from, dir, longest, enter, normal)) return;
        const btScalar fraction = enter / longest;
        // The fraction starts at 1, so a box touched exactly at the segment's end is no hit; on a
        // tie the earlier listed one stays.
        if (fraction >= best.fraction) return;
        best = {o, child, fraction, normal};
    };
    for (const btCollisionObject* o : solidObjects_) {
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar boundsEnter = 1.0f;
        // `dir` is a unit vector, so the limit is a distance: with a length of 10 and a best
        // fraction of 0.4, bounds entered beyond 4 are skipped.
        if (!btRayAabb2(from, inverse, signs, bounds, boundsEnter, 0.0f, longest * best.fraction)) continue;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            consider(o, -1, o->getWorldTransform(), *static_cast<const btBoxShape*>(shape));
        } else if (shape->isCompound()) {
            const auto& compound = *static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                const btCollisionShape* part = compound.getChildShape(i);
                if (part->getShapeType() != BOX_SHAPE_PROXYTYPE) continue;  // colliders are boxes
                // A child's transform is relative to its body, and its index is kept to tell which
                // of the body's colliders was hit.
                consider(o, i, o->getWorldTransform() * compound.getChildTransform(i),
                         *static_cast<const btBoxShape*>(part));
            }
        }
    }
    if (!best.object) return std::nullopt;
    Collider::Internal* c = colliderOf(best.object, best.child);
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.collider = &c->collider;
    hit.gameObject = &c->object;
    hit.rigidbody = c->body ? &c->body->component : nullptr;
    hit.bodyObject = c->body ? &c->body->object : &c->object;
    btVector3 point;
    point.setInterpolate3(from, to, best.fraction);
    hit.point = toVec(point);
    hit.normal = glm::normalize(toVec(best.normal));
    // The fraction is of the whole segment: 0.25 of a length of 8 is a distance of 2.
    hit.distance = best.fraction * length;
    return hit;
}

}  // namespace engine
