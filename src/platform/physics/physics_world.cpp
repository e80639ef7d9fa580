#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/bullet_objects.hpp"
#include "platform/physics/bullet_pool.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_internal.hpp"
#include "platform/physics/physics_recorder.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/portable/sanitizers.hpp"

namespace engine {
namespace {

// Solid pairs closer than this count as touching, so a resting contact does not flicker.
constexpr float kContactSlop = 0.01f;
constexpr float kMinimumHalfExtent = 0.005f;
// Rays longer than this are cut: Bullet needs a finite end point.
constexpr float kLongestRay = 1.0e6f;

Pose objectPose(const GameObject& o) {
    const Transform& t = o.transform();
    return {t.position(), t.rotation()};
}

Pose standalonePose(const Collider::Internal& c) {
    const Transform& t = c.object.transform();
    const Quat r = t.rotation();
    return {t.position() + r * c.scaledCenter, r};
}

// The Bullet drag factor that slows a body as 1 / (1 + drag · dt) does each step.
float dampingFor(float drag, double dt) {
    if (drag <= 0.0f || dt <= 0.0) return 0.0f;
    return static_cast<float>(1.0 - std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt));
}

// Keeps a body's own colliders from pairing with each other.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        const Rigidbody::Internal* b0 = carrierOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Rigidbody::Internal* b1 = carrierOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return b0 == nullptr || b0 != b1;
    }
};

template <class T>
void eraseValue(std::vector<T*>& v, T* value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

bool samePairKey(const PhysicsWorld::Impl::Pair& x, const PhysicsWorld::Impl::Pair& y) {
    return x.a == y.a && x.b == y.b;
}

bool pairKeyLess(const PhysicsWorld::Impl::Pair& x, const PhysicsWorld::Impl::Pair& y) {
    return x.a != y.a ? x.a < y.a : x.b < y.b;
}

}  // namespace

struct PhysicsWorld::Impl::Bullet {
    PairFilter filter;  // first in, last out: the pair cache points at it
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

Collider::Internal::Internal(PhysicsWorld::Impl& w, Collider& c, std::uint64_t s)
    : world(w), collider(c), object(c.gameObject()), serial(s) {}
Collider::Internal::~Internal() = default;

Rigidbody::Internal::Internal(PhysicsWorld::Impl& w, Rigidbody& b) : world(w), component(b), object(b.gameObject()) {}
Rigidbody::Internal::~Internal() = default;

PhysicsWorld::Impl::Impl() : bt(std::make_unique<Bullet>()) {
    // Asked in every build, so the pool is linked in wherever a world is: it is Bullet's
    // allocator from the program's start or not at all.
    [[maybe_unused]] const bool pooled = BulletPool::installed();
    assert(pooled != portable::kAddressSanitizer);
    bt->world.setGravity(toBt(gravity));
    // Every traffic car moves every step: stretched ahead by half its size, a moving
    // object's broadphase box is re-inserted every few steps instead of every step.
    // Which pairs exist is decided by the exact tests after it, so no result changes.
    bt->broadphase.setVelocityPrediction(PhysicsWorld::kBroadphasePrediction);
    // Resting static objects keep their bounds; the ones we move are updated one by one.
    bt->world.setForceUpdateAllAabbs(false);
    bt->world.getPairCache()->setOverlapFilterCallback(&bt->filter);
    previous.reserve(64);
    current.reserve(64);
    events.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world walks whatever is still in it when it goes, so empty it first.
    for (auto& c : colliders) {
        if (c->standalone) bt->world.removeCollisionObject(c->standalone.get());
        c->collider.setInternal(nullptr);
    }
    for (auto& b : bodies) {
        bt->world.removeRigidBody(b->body.get());
        b->component.setInternal(nullptr);
    }
    colliders.clear();
    bodies.clear();
    bt.reset();
}

// --- registration -----------------------------------------------------------

namespace {

Rigidbody::Internal* nearestBody(const PhysicsWorld::Impl& world, const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent()) {
        for (const auto& comp : p->components()) {
            if (comp->systemTag() != Rigidbody::kSystemTag) continue;
            auto* rb = static_cast<Rigidbody*>(comp.get());
            if (rb->internal() && &rb->internal()->world == &world) return rb->internal();
        }
    }
    return nullptr;
}

void buildShapeData(Collider::Internal& c) {
    const auto& box = static_cast<const BoxCollider&>(c.collider);
    const Vec3 scale = c.object.transform().lossyScale();
    c.center = box.center();
    c.scaledCenter = box.center() * scale;
    c.halfExtents = glm::max(glm::abs(box.size() * scale) * 0.5f, Vec3{kMinimumHalfExtent});
    c.shape = std::make_unique<btBoxShape>(toBt(c.halfExtents));
}

// Where a body's collider sits relative to the body, from the local placements in between,
// so the body's own motion adds no rounding to it.
Pose relativePose(const Rigidbody::Internal& b, const Collider::Internal& c) {
    if (&c.object == &b.object) return {c.scaledCenter, identityRotation()};
    Vec3 v = c.center;
    Quat r = identityRotation();
    for (const GameObject* o = &c.object; o != &b.object; o = o->parent()) {
        if (!o) {
            // Moved out from under its body since it was attached: measure in world space.
            const Pose bw = objectPose(b.object);
            const Pose cw = standalonePose(c);
            const Quat inv = glm::inverse(bw.rotation);
            return {inv * (cw.position - bw.position), glm::normalize(inv * cw.rotation)};
        }
        const Transform& t = o->transform();
        v = t.localPosition() + t.localRotation() * (t.localScale() * v);
        r = t.localRotation() * r;
    }
    return {b.scale * v, glm::normalize(r)};
}

}  // namespace

void PhysicsWorld::Impl::addBody(Rigidbody& rb) {
    if (rb.internal()) return;
    const Vec3 v = rb.velocity();  // kept while it was outside the world
    const Vec3 w = rb.angularVelocity();
    auto owned = std::make_unique<Rigidbody::Internal>(*this, rb);
    Rigidbody::Internal& b = *owned;
    b.slot = bodies.size();
    bodies.push_back(std::move(owned));

    b.scale = b.object.transform().lossyScale();
    b.shape = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b.shape.get(), btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyObject);
    b.body->setUserPointer(&b);
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.last = objectPose(b.object);
    b.body->setWorldTransform(toBt(b.last));
    b.body->setInterpolationWorldTransform(toBt(b.last));
    b.kinematicInWorld = rb.isKinematic();
    rb.setInternal(&b);
    applySettings(b);
    bt->world.addRigidBody(b.body.get(), kMovingGroup, 0);
    ++worldChanges;

    // Colliders on this object and below it that have no nearer body now move with this one.
    reattachUnder(b.object);
    setVelocity(b, v);
    setAngularVelocity(b, w);
}

void PhysicsWorld::Impl::removeBody(Rigidbody& rb) {
    Rigidbody::Internal* b = rb.internal();
    if (!b || &b->world != this) return;
    rb.setInternal(nullptr);
    bt->world.removeRigidBody(b->body.get());
    ++worldChanges;

    std::vector<Collider::Internal*> carried = b->solids;
    carried.insert(carried.end(), b->triggers.begin(), b->triggers.end());
    for (Collider::Internal* c : carried) {
        if (c->standalone) {
            bt->world.removeCollisionObject(c->standalone.get());
            ++worldChanges;
        }
        c->standalone.reset();
        c->body = nullptr;
        c->childIndex = -1;
        c->attached = false;  // out of the world until attached again (or removed)
    }
    ++sweepChanges;
    b->solids.clear();
    b->triggers.clear();

    const std::size_t slot = b->slot;
    std::swap(bodies[slot], bodies.back());
    bodies[slot]->slot = slot;
    bodies.pop_back();  // frees b and its Bullet body

    // The colliders it carried go to the next body up, or stay where they are as static ones;
    // except those on their way out with it (a removed or deactivated vehicle), which
    // leave the world themselves in a moment.
    for (Collider::Internal* c : carried) {
        if (c->object.removalPending() || !c->collider.isActiveAndEnabled()) continue;
        attach(*c);
    }
}

void PhysicsWorld::Impl::addCollider(Collider& c) {
    if (c.internal()) return;
    if (!dynamic_cast<BoxCollider*>(&c)) {
        logWarning("physics", "only box colliders are simulated; " + std::string(c.className()) + " is ignored");
        return;
    }
    auto owned = std::make_unique<Collider::Internal>(*this, c, nextSerial++);
    Collider::Internal& ci = *owned;
    ci.slot = colliders.size();
    colliders.push_back(std::move(owned));
    c.setInternal(&ci);
    attach(ci);
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    Collider::Internal* ci = c.internal();
    if (!ci || &ci->world != this) return;
    detach(*ci);
    c.setInternal(nullptr);
    const std::size_t slot = ci->slot;
    std::swap(colliders[slot], colliders.back());
    colliders[slot]->slot = slot;
    colliders.pop_back();
}

void PhysicsWorld::Impl::reshape(Collider& c) {
    Collider::Internal* ci = c.internal();
    if (!ci || &ci->world != this) return;
    // Same collider, new shape: contacts that go on keep going.
    detach(*ci);
    attach(*ci);
}

void PhysicsWorld::Impl::attach(Collider::Internal& c) {
    ++sweepChanges;
    c.attached = true;
    buildShapeData(c);
    c.body = nearestBody(*this, c.object);
    if (c.collider.isTrigger()) {
        // Never in Bullet: the sweep of each step finds its pairs (findTriggerPairs).
        if (c.body) c.body->triggers.push_back(&c);
        c.last = standalonePose(c);
        c.seenVersion = 0;
        c.boundsStale = true;
        return;
    }
    if (c.body) {
        c.body->solids.push_back(&c);
        rebuildCompound(*c.body);
        return;
    }
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c.shape.get());
    o->setUserIndex(kColliderObject);
    o->setUserPointer(&c);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Asleep, so Bullet leaves its bounds alone until we move it.
    o->setActivationState(ISLAND_SLEEPING);
    c.last = standalonePose(c);
    c.seenVersion = 0;
    c.boundsStale = true;
    raySyncCurrent = false;
    o->setWorldTransform(toBt(c.last));
    bt->world.addCollisionObject(o.get(), kStaticGroup, kStaticMask);
    ++worldChanges;
    c.standalone = std::move(o);
}

void PhysicsWorld::Impl::detach(Collider::Internal& c) {
    ++sweepChanges;
    c.attached = false;
    if (c.standalone) {
        bt->world.removeCollisionObject(c.standalone.get());
        ++worldChanges;
        c.standalone.reset();
    } else if (c.collider.isTrigger()) {
        if (c.body) eraseValue(c.body->triggers, &c);
    } else if (c.body) {
        Rigidbody::Internal* b = c.body;
        eraseValue(b->solids, &c);
        c.childIndex = -1;
        c.body = nullptr;
        rebuildCompound(*b);
    }
    c.body = nullptr;
    c.shape.reset();
}

void PhysicsWorld::Impl::rebuildCompound(Rigidbody::Internal& b) {
    // Out and in again: Bullet drops the body's old pairs and finds the new ones at once.
    bt->world.removeRigidBody(b.body.get());
    ++worldChanges;
    while (b.shape->getNumChildShapes() > 0) b.shape->removeChildShapeByIndex(b.shape->getNumChildShapes() - 1);
    b.scale = b.object.transform().lossyScale();
    b.usesCompound = !(b.solids.size() == 1 && &b.solids.front()->object == &b.object &&
                       b.solids.front()->scaledCenter == Vec3{0.0f});
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        Collider::Internal& c = *b.solids[i];
        c.childIndex = static_cast<int>(i);
        c.last = relativePose(b, c);
        c.seenVersion = 0;
        if (b.usesCompound) b.shape->addChildShape(toBt(c.last), c.shape.get());
    }
    b.shape->recalculateLocalAabb();
    if (b.usesCompound) {
        b.body->setCollisionShape(b.shape.get());
    } else {
        b.body->setCollisionShape(b.solids.front()->shape.get());
    }
    applySettings(b);
    b.boundsFresh = false;
    raySyncCurrent = false;
    // A body without solid colliders touches nothing (its triggers still do).
    bt->world.addRigidBody(b.body.get(), kMovingGroup, b.solids.empty() ? 0 : kMovingMask);
    ++worldChanges;
}

void PhysicsWorld::Impl::reattachUnder(GameObject& root) {
    for (const auto& comp : root.components()) {
        if (comp->systemTag() != Collider::kSystemTag) continue;
        auto* c = static_cast<Collider*>(comp.get());
        if (!c->internal() || &c->internal()->world != this) continue;
        Collider::Internal& ci = *c->internal();
        if (nearestBody(*this, ci.object) == ci.body) continue;
        detach(ci);
        attach(ci);
    }
    for (GameObject* child : root.children()) reattachUnder(*child);
}

void PhysicsWorld::Impl::applySettings(Rigidbody::Internal& b) {
    const Rigidbody& rb = b.component;
    btRigidBody& body = *b.body;
    const bool kinematic = rb.isKinematic();
    const bool reAdd = kinematic != b.kinematicInWorld && body.getBroadphaseHandle() != nullptr;
    if (reAdd) {
        bt->world.removeRigidBody(&body);
        ++worldChanges;
    }
    if (kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // setMassProps(0) marks the body static; a kinematic body must stay in the moving set.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        if (!b.kinematicInWorld) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setInterpolationWorldTransform(body.getWorldTransform());
        }
    } else {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(1, 1, 1);
        if (b.solids.empty()) {
            inertia *= rb.mass() / 6.0f;  // a unit cube's
        } else {
            b.body->getCollisionShape()->calculateLocalInertia(rb.mass(), inertia);
        }
        body.setMassProps(rb.mass(), inertia);
        body.updateInertiaTensor();
    }
    b.kinematicInWorld = kinematic;
    body.setGravity(rb.useGravity() && !kinematic ? toBt(gravity) : btVector3(0, 0, 0));
    body.setDamping(dampingFor(rb.drag(), dt), dampingFor(rb.angularDrag(), dt));
    body.setLinearFactor(toBt(rb.linearFreedom()));
    body.setAngularFactor(toBt(rb.angularFreedom()));
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    if (reAdd) {
        bt->world.addRigidBody(&body, kMovingGroup, b.solids.empty() ? 0 : kMovingMask);
        ++worldChanges;
    }
}

void PhysicsWorld::Impl::setGravity(Vec3 g) {
    gravity = g;
    bt->world.setGravity(toBt(g));
    for (auto& b : bodies) applySettings(*b);
}

// --- rigid body state -------------------------------------------------------

Vec3 PhysicsWorld::Impl::velocity(const Rigidbody::Internal& b) const { return toVec(b.body->getLinearVelocity()); }

void PhysicsWorld::Impl::setVelocity(Rigidbody::Internal& b, Vec3 v) {
    if (b.component.isKinematic()) return;  // its motion comes from its transform
    b.body->setLinearVelocity(toBt(v) * b.body->getLinearFactor());
}

Vec3 PhysicsWorld::Impl::angularVelocity(const Rigidbody::Internal& b) const {
    return toVec(b.body->getAngularVelocity());
}

void PhysicsWorld::Impl::setAngularVelocity(Rigidbody::Internal& b, Vec3 w) {
    if (b.component.isKinematic()) return;
    b.body->setAngularVelocity(toBt(w) * b.body->getAngularFactor());
}

Pose PhysicsWorld::Impl::pose(Rigidbody::Internal& b) {
    // The game may have moved the object since the last step; the body follows first.
    const Pose now = objectPose(b.object);
    if (now != b.last) {
        b.last = now;
        b.body->setWorldTransform(toBt(now));
        if (!b.component.isKinematic()) b.body->setInterpolationWorldTransform(toBt(now));
        bt->world.updateSingleAabb(b.body.get());
        b.boundsFresh = true;
    }
    return toPose(b.body->getWorldTransform());
}

void PhysicsWorld::Impl::teleport(Rigidbody::Internal& b, const Pose& p) {
    Transform& t = b.object.transform();
    t.setPosition(p.position);
    t.setRotation(p.rotation);
    b.last = objectPose(b.object);
    b.body->setWorldTransform(toBt(p));
    b.body->setInterpolationWorldTransform(toBt(p));
    bt->world.updateSingleAabb(b.body.get());
    b.boundsFresh = true;
}

void PhysicsWorld::Impl::addForce(Rigidbody::Internal& b, Vec3 f, ForceMode mode) {
    btRigidBody& body = *b.body;
    switch (mode) {
        case ForceMode::Force: body.applyCentralForce(toBt(f)); break;
        case ForceMode::Acceleration: body.applyCentralForce(toBt(f * b.component.mass())); break;
        case ForceMode::Impulse: body.applyCentralImpulse(toBt(f)); break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + toBt(f) * body.getLinearFactor());
            break;
    }
}

void PhysicsWorld::Impl::addTorque(Rigidbody::Internal& b, Vec3 t, ForceMode mode) {
    btRigidBody& body = *b.body;
    switch (mode) {
        case ForceMode::Force: body.applyTorque(toBt(t)); break;
        case ForceMode::Acceleration: b.pendingAngularAcceleration += t; break;
        case ForceMode::Impulse: body.applyTorqueImpulse(toBt(t)); break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + toBt(t) * body.getAngularFactor());
            break;
    }
}

// --- the step ---------------------------------------------------------------

void PhysicsWorld::Impl::syncPoses(bool beforeStep) {
    // Only what moved since the last look: a transform whose version is the same has
    // the same placement. Before a step Bullet refreshes the bounds of everything awake itself.
    for (auto& owned : bodies) {
        Rigidbody::Internal& b = *owned;
        const std::uint64_t version = b.object.transform().version();
        const bool bodyMoved = version != b.seenVersion;
        if (bodyMoved) {
            b.seenVersion = version;
            const Pose now = objectPose(b.object);
            if (now != b.last) {
                b.last = now;
                b.body->setWorldTransform(toBt(now));
                b.boundsFresh = false;
                // A kinematic body moved by its transform gets the matching velocity from Bullet;
                // a dynamic one the game put somewhere else is simply there.
                if (!b.component.isKinematic()) b.body->setInterpolationWorldTransform(toBt(now));
            }
        }
        bool reshaped = false;
        for (Collider::Internal* c : b.solids) {
            if (&c->object == &b.object) continue;
            const std::uint64_t childVersion = c->object.transform().version();
            if (!bodyMoved && childVersion == c->seenVersion) continue;
            c->seenVersion = childVersion;
            const Pose rel = relativePose(b, *c);
            if (rel == c->last) continue;
            c->last = rel;
            b.shape->updateChildTransform(c->childIndex, toBt(rel), false);
            reshaped = true;
        }
        if (reshaped) {
            b.shape->recalculateLocalAabb();
            b.boundsFresh = false;
        }
        // Between steps Bullet's bounds of a body lag its last motion: a ray needs them fresh.
        if (!beforeStep && !b.boundsFresh) {
            bt->world.updateSingleAabb(b.body.get());
            b.boundsFresh = true;
        }
    }
    auto follow = [&](Collider::Internal& c) {
        const std::uint64_t version = c.object.transform().version();
        if (version == c.seenVersion) return;
        c.seenVersion = version;
        const Pose now = standalonePose(c);
        if (now == c.last) return;
        c.last = now;
        // Listed once until the next sweep; a body's boxes are looked at every step anyway.
        if (!c.boundsStale && !c.body) boundsChanged.push_back(&c);
        c.boundsStale = true;
        if (!c.standalone) return;
        c.standalone->setWorldTransform(toBt(now));
        if (!beforeStep || !c.standalone->isActive()) bt->world.updateSingleAabb(c.standalone.get());
    };
    if (beforeStep) {
        for (auto& owned : colliders) {
            // A body's solid goes with the body.
            if (owned->standalone || owned->collider.isTrigger()) follow(*owned);
        }
        return;
    }
    // Rays pass through triggers, so a ray leaves them where the last step put them (the
    // next step brings them in) and looks at the static solids only.
    rays.listSolids(bt->world, worldChanges);
    for (Collider::Internal* c : rays.staticSolids()) follow(*c);
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& owned : bodies) {
        Rigidbody::Internal& b = *owned;
        if (b.component.isKinematic()) continue;
        const Pose p = toPose(b.body->getWorldTransform());
        Transform& t = b.object.transform();
        t.setPosition(p.position);
        t.setRotation(p.rotation);
        // Read back, so the placement's own rounding is not taken for a move by the game.
        b.last = objectPose(b.object);
    }
}

void PhysicsWorld::Impl::collectPairs() {
    current.clear();
    current.insert(current.end(), triggerPairs.begin(), triggerPairs.end());
    triggerPairs.clear();
    btCollisionDispatcher& d = bt->dispatcher;
    for (int i = 0; i < d.getNumManifolds(); ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const std::size_t firstOfManifold = current.size();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            Collider::Internal* a = colliderOf(m->getBody0(), p.m_index0);
            Collider::Internal* b = colliderOf(m->getBody1(), p.m_index1);
            if (!a || !b || a == b) continue;
            // Bullet holds solids only; they count from a touch.
            if (p.getDistance() >= kContactSlop) continue;
            if (!a->body && !b->body) continue;
            if (a->body && a->body == b->body) continue;
            if (a->serial > b->serial) std::swap(a, b);
            const Vec3 point = (toVec(p.getPositionWorldOnA()) + toVec(p.getPositionWorldOnB())) * 0.5f;
            // The points of one manifold nearly always name one pair: keep its deepest.
            if (firstOfManifold < current.size() && current.back().a == a->serial && current.back().b == b->serial) {
                if (p.getDistance() < current.back().distance) {
                    current.back().point = point;
                    current.back().distance = p.getDistance();
                }
                continue;
            }
            current.push_back(
                {a->serial, b->serial, Ref<Collider>(a->collider), Ref<Collider>(b->collider), point, p.getDistance(), false});
        }
    }
    // One entry per pair, the deepest point kept, in registration order.
    std::sort(current.begin(), current.end(), [](const Pair& x, const Pair& y) {
        if (!samePairKey(x, y)) return pairKeyLess(x, y);
        return x.distance < y.distance;
    });
    current.erase(std::unique(current.begin(), current.end(), samePairKey), current.end());
}

namespace {

// Still the same registration: a collider switched off and on again is a new one.
bool stillRegistered(const Ref<Collider>& ref, std::uint64_t serial) {
    const Collider* c = ref.get();
    return c && c->internal() && c->internal()->serial == serial;
}

bool stillRegistered(const PhysicsWorld::Impl::Pair& p) {
    return stillRegistered(p.ca, p.a) && stillRegistered(p.cb, p.b);
}

// What one side of a pair is told about the other, taken when the event starts.
struct Side {
    Ref<GameObject> own;       // the collider's object
    Ref<GameObject> carrier;   // its body's object when that is another object
    Ref<Collider> other;
    Ref<GameObject> otherObject;  // the other's body object, else its own
    Ref<Rigidbody> otherBody;
};

Side sideOf(Collider& self, Collider& other) {
    Side s;
    s.own = Ref<GameObject>(self.gameObject());
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject()) {
        s.carrier = Ref<GameObject>(rb->gameObject());
    }
    s.other = Ref<Collider>(other);
    Rigidbody* otherRb = other.attachedRigidbody();
    s.otherBody = Ref<Rigidbody>(otherRb);
    s.otherObject = Ref<GameObject>(otherRb ? otherRb->gameObject() : other.gameObject());
    return s;
}

std::uint16_t hookBit(PhysicsWorld::Impl::EventKind kind) {
    using Kind = PhysicsWorld::Impl::EventKind;
    switch (kind) {
        case Kind::TriggerEnter: return kTriggerEnterHook;
        case Kind::TriggerStay: return kTriggerStayHook;
        case Kind::TriggerExit: return kTriggerExitHook;
        case Kind::CollisionEnter: return kCollisionEnterHook;
        case Kind::CollisionExit: return kCollisionExitHook;
    }
    return 0xff;
}

void callHooks(const Ref<GameObject>& target, PhysicsWorld::Impl::EventKind kind, const Side& s, Vec3 point) {
    using Kind = PhysicsWorld::Impl::EventKind;
    GameObject* o = target.get();
    if (!o) return;
    const std::uint16_t listens = hookBit(kind);
    // Components added by a handler wait for the next event.
    const std::size_t count = o->components().size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= o->components().size()) return;
        Component* c = o->components()[i].get();
        // One that does not listen would do nothing: passing it by changes nothing either.
        if (!(c->hooks() & listens)) continue;
        Collider* other = s.other.get();
        GameObject* otherObject = s.otherObject.get();
        if (!other || !otherObject) return;
        switch (kind) {
            case Kind::TriggerEnter: c->onTriggerEnter(*other); break;
            case Kind::TriggerStay: c->onTriggerStay(*other); break;
            case Kind::TriggerExit: c->onTriggerExit(*other); break;
            case Kind::CollisionEnter: {
                Collision collision{*other, *otherObject, s.otherBody.get(), point};
                c->onCollisionEnter(collision);
                break;
            }
            case Kind::CollisionExit: {
                Collision collision{*other, *otherObject, s.otherBody.get(), point};
                c->onCollisionExit(collision);
                break;
            }
        }
        // Looked up again after each handler: it may have torn the scene down (an immediate load).
        o = target.get();
        if (!o) return;
    }
}

void deliverSide(PhysicsWorld::Impl::EventKind kind, const Side& s, Vec3 point) {
    callHooks(s.own, kind, s, point);
    callHooks(s.carrier, kind, s, point);
}

}  // namespace

void PhysicsWorld::Impl::deliver() {
    events.clear();
    // Both lists are sorted by pair: one merge finds what began, went on and ended.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < previous.size() || j < current.size()) {
        if (j == current.size() || (i < previous.size() && pairKeyLess(previous[i], current[j]))) {
            const Pair& p = previous[i++];
            events.push_back({p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p});
        } else if (i == previous.size() || pairKeyLess(current[j], previous[i])) {
            const Pair& p = current[j++];
            events.push_back({p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p});
        } else {
            const Pair& p = current[j];
            if (p.trigger) events.push_back({EventKind::TriggerStay, p});
            ++i;
            ++j;
        }
    }
    std::swap(previous, current);

    // A collider switched off or removed (before this step or by a handler during it) leaves
    // without a word. Each event checks its pair as it starts, then reaches both sides whole.
    for (std::size_t k = 0; k < events.size(); ++k) {
        const PendingEvent e = events[k];
        if (!stillRegistered(e.pair)) continue;
        Collider& a = *e.pair.ca.get();
        Collider& b = *e.pair.cb.get();
        // Most pairs that go on overlap have nobody on either side listening for it.
        const std::uint16_t hook = hookBit(e.kind);
        if (!heardBy(*a.internal(), hook) && !heardBy(*b.internal(), hook)) continue;
        const Side sideA = sideOf(a, b);
        const Side sideB = sideOf(b, a);
        deliverSide(e.kind, sideA, e.pair.point);
        deliverSide(e.kind, sideB, e.pair.point);
    }
    events.clear();
}

void PhysicsWorld::Impl::adopt(Engine& engine) {
    if (adopted) return;
    adopted = true;
    if (!engine.hasScene()) return;
    // Components that woke before this world was added.
    for (Component* c : engine.scene().components()) {
        if (auto* rb = dynamic_cast<Rigidbody*>(c); rb && !rb->internal() && rb->isActiveAndEnabled()) addBody(*rb);
    }
    for (Component* c : engine.scene().components()) {
        if (auto* col = dynamic_cast<Collider*>(c); col && !col->internal() && col->isActiveAndEnabled()) {
            addCollider(*col);
        }
    }
}

void PhysicsWorld::Impl::step(Engine& engine, double stepLength) {
    adopt(engine);
    if (stepLength != dt) {
        dt = stepLength;
        for (auto& b : bodies) applySettings(*b);
    }
    syncPoses(true);
    for (auto& b : bodies) {
        if (b->pendingAngularAcceleration == Vec3{0.0f}) continue;
        btRigidBody& body = *b->body;
        body.setAngularVelocity(body.getAngularVelocity() +
                                toBt(b->pendingAngularAcceleration * static_cast<float>(dt)) * body.getAngularFactor());
        b->pendingAngularAcceleration = Vec3{0.0f};
    }
    // The poses Bullet's own part of the step starts from.
    findTriggerPairs();
    if (recorder) recorder->step(bt->world, colliders, dt);
    bt->world.stepSimulation(static_cast<btScalar>(dt), 0);
    // Bullet refreshed the bounds of every awake object at the start of the step; only the
    // bodies it then moved itself (dynamic ones) lag behind.
    for (auto& b : bodies) b->boundsFresh = b->body->isKinematicObject() && b->body->isActive();
    raySyncCurrent = false;
    writeBack();
    collectPairs();
    deliver();
}

std::optional<RaycastHit> PhysicsWorld::Impl::raycast(Vec3 origin, Vec3 direction, float maxDistance) {
    const float length = glm::length(direction);
    if (!(length > 1e-6f) || !(maxDistance > 0.0f) || !std::isfinite(length)) return std::nullopt;
    maxDistance = std::min(maxDistance, kLongestRay);
    // Whatever the game moved since the last step is where it is now.
    if (!raySyncCurrent || Transform::changesOnThisThread() != raySyncChanges) {
        syncPoses(false);
        raySyncCurrent = true;
        raySyncChanges = Transform::changesOnThisThread();
    }
    const Vec3 d = direction / length;
    const Vec3 end = origin + d * maxDistance;
    if (recorder) recorder->ray(toBt(origin), toBt(end));
    rays.listSolids(bt->world, worldChanges);
    return rays.closest(origin, end, maxDistance);
}

void PhysicsWorld::Impl::sceneUnloaded(Scene&) {
    // Its components have deregistered while it was torn down; their pairs go unannounced.
    previous.clear();
    current.clear();
    events.clear();
}

// --- the public face --------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::setGravity(Vec3 g) { impl_->setGravity(g); }

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance) const {
    return impl_->raycast(origin, direction, maxDistance);
}

void PhysicsWorld::add(Rigidbody& body) { impl_->addBody(body); }
void PhysicsWorld::remove(Rigidbody& body) { impl_->removeBody(body); }
void PhysicsWorld::add(Collider& collider) { impl_->addCollider(collider); }
void PhysicsWorld::remove(Collider& collider) { impl_->removeCollider(collider); }
void PhysicsWorld::shapeChanged(Collider& collider) { impl_->reshape(collider); }

void PhysicsWorld::bodyChanged(Rigidbody& body) {
    if (Rigidbody::Internal* b = body.internal(); b && &b->world == impl_.get()) impl_->applySettings(*b);
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

void PhysicsWorld::fixedStep(Engine& engine, double dt) { impl_->step(engine, dt); }

void PhysicsWorld::startRecording(PhysicsRecording& into) { impl_->recorder = std::make_unique<PhysicsRecorder>(into); }
void PhysicsWorld::stopRecording() { impl_->recorder.reset(); }

void PhysicsWorld::endFrame(Engine&) {
    if (impl_->recorder) impl_->recorder->frameEnded();
}
void PhysicsWorld::sceneUnloaded(Engine&, Scene& scene) { impl_->sceneUnloaded(scene); }

}  // namespace engine
