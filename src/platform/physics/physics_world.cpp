#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_internal.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/portable/sanitizers.hpp"

namespace engine {
namespace {

// What a Bullet object's user pointer points at.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// Objects without a rigid body never pair with each other; anything carried by a body pairs with all.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMovingMask = btBroadphaseProxy::AllFilter;

// Solid pairs closer than this count as touching, so a resting contact does not flicker.
constexpr float kContactSlop = 0.01f;
constexpr float kMinimumHalfExtent = 0.005f;
// Rays longer than this are cut: Bullet needs a finite end point.
constexpr float kLongestRay = 1.0e6f;

#if !LANESPLIT_ASAN
// Bullet's own allocations (contact manifolds, broadphase nodes, its arrays) come from
// per-thread size classes kept for reuse, so a steady ride asks the heap for nothing.
// Under AddressSanitizer they stay plain heap blocks, so a use after free is caught.
class BulletPool {
public:
    static void* allocate(std::size_t size) {
        const std::size_t c = (size + kHeader + kClass - 1) / kClass;
        auto* block = static_cast<unsigned char*>(c < kClasses ? pool().take(c) : std::malloc(size + kHeader));
        if (!block) return nullptr;
        *reinterpret_cast<std::size_t*>(block) = c < kClasses ? c : 0;
        return block + kHeader;
    }
    static void release(void* p) {
        if (!p) return;
        unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
        const std::size_t c = *reinterpret_cast<std::size_t*>(block);
        if (c == 0) {
            std::free(block);
        } else {
            pool().give(block, c);
        }
    }

private:
    static constexpr std::size_t kHeader = 16;  // the size class, keeping Bullet's alignment
    static constexpr std::size_t kClass = 32;
    static constexpr std::size_t kClasses = 128;  // up to 4 KiB
    static constexpr std::size_t kSlab = 32;

    struct Free {
        Free* next;
    };
    struct Lists {
        std::array<Free*, kClasses> free{};
        void* take(std::size_t c) {
            if (!free[c]) {
                // Slabs are kept for the life of the thread: blocks from them are reused, never returned.
                auto* slab = static_cast<unsigned char*>(std::malloc(c * kClass * kSlab));
                if (!slab) return nullptr;
                for (std::size_t i = kSlab; i-- > 0;) give(slab + i * c * kClass, c);
            }
            Free* f = free[c];
            free[c] = f->next;
            return f;
        }
        void give(void* block, std::size_t c) {
            auto* f = static_cast<Free*>(block);
            f->next = free[c];
            free[c] = f;
        }
    };
    static Lists& pool() {
        thread_local Lists lists;
        return lists;
    }
};

// Before any Bullet object exists: a block must go back to the allocator it came from.
const bool kBulletPoolInstalled = [] {
    btAlignedAllocSetCustom(&BulletPool::allocate, &BulletPool::release);
    return true;
}();
#endif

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

const Rigidbody::Internal* carrierOf(const btCollisionObject* o) {
    if (!o) return nullptr;
    if (o->getUserIndex() == kBodyObject) return static_cast<const Rigidbody::Internal*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject) return static_cast<const Collider::Internal*>(o->getUserPointer())->body;
    return nullptr;
}

Collider::Internal* colliderOf(const btCollisionObject* o, int childIndex) {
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

// Notes each step's world as Bullet holds it: objects by address, a new entry when an
// object's shape or filtering changes.
struct PhysicsWorld::Impl::Recorder {
    explicit Recorder(PhysicsRecording& r) : out(r) { out.frames.emplace_back(); }

    struct Known {
        std::uint32_t index;
        std::uint64_t seenAt;
        btTransform pose;
        btVector3 velocity, angularVelocity;
    };

    PhysicsRecording& out;
    std::unordered_map<const void*, Known> known;  // Bullet objects and our triggers
    std::unordered_map<const void*, std::uint32_t> carriers;
    std::uint64_t steps = 0;

    static void boxesOf(const btCollisionShape& shape, PhysicsRecording::Object& o) {
        o.boxes.clear();
        auto box = [](const btCollisionShape& s, const btTransform& at) {
            PhysicsRecording::Box b;
            b.position = toVec(at.getOrigin());
            b.rotation = toQuat(at.getRotation());
            if (s.getShapeType() == BOX_SHAPE_PROXYTYPE) {
                b.halfExtents = toVec(static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin());
            }
            return b;
        };
        o.compound = shape.isCompound();
        if (!o.compound) {
            o.boxes.push_back(box(shape, btTransform::getIdentity()));
            return;
        }
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            o.boxes.push_back(box(*compound.getChildShape(i), compound.getChildTransform(i)));
        }
    }

    std::uint32_t carrierIndex(const Rigidbody::Internal* b) {
        return carriers.try_emplace(b, static_cast<std::uint32_t>(carriers.size() + 1)).first->second;
    }

    PhysicsRecording::Object describe(const btCollisionObject& o) {
        PhysicsRecording::Object d;
        boxesOf(*o.getCollisionShape(), d);
        d.flags = o.getCollisionFlags();
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        d.group = proxy ? proxy->m_collisionFilterGroup : 0;
        d.mask = proxy ? proxy->m_collisionFilterMask : 0;
        d.sleeping = o.getActivationState() == ISLAND_SLEEPING;
        d.alwaysAwake = o.getActivationState() == DISABLE_DEACTIVATION;
        if (const Rigidbody::Internal* b = carrierOf(&o)) d.carrier = carrierIndex(b);
        d.friction = static_cast<float>(o.getFriction());
        d.restitution = static_cast<float>(o.getRestitution());
        if (const btRigidBody* rb = btRigidBody::upcast(&o)) {
            d.rigid = true;
            d.mass = rb->getInvMass() > 0 ? static_cast<float>(1.0 / rb->getInvMass()) : 0.0f;
            d.inertia = toVec(rb->getLocalInertia());
            d.linearFactor = toVec(rb->getLinearFactor());
            d.angularFactor = toVec(rb->getAngularFactor());
            d.linearDamping = static_cast<float>(rb->getLinearDamping());
            d.angularDamping = static_cast<float>(rb->getAngularDamping());
        }
        return d;
    }

    // A trigger as the Bullet object it would be: a box without contact response, asleep
    // when static, moving and awake when a body carries it.
    PhysicsRecording::Object describe(const Collider::Internal& c) {
        PhysicsRecording::Object d;
        PhysicsRecording::Box box;
        box.halfExtents = c.halfExtents;
        d.boxes.push_back(box);
        d.flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                  (c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
        d.group = c.body ? kMovingGroup : kStaticGroup;
        d.mask = c.body ? kMovingMask : kStaticMask;
        d.sleeping = !c.body;
        d.alwaysAwake = c.body != nullptr;
        if (c.body) d.carrier = carrierIndex(c.body);
        return d;
    }

    static bool sameObject(const PhysicsRecording::Object& a, const PhysicsRecording::Object& b) {
        if (a.boxes.size() != b.boxes.size() || a.flags != b.flags || a.group != b.group || a.mask != b.mask ||
            a.mass != b.mass || a.compound != b.compound || a.carrier != b.carrier) {
            return false;
        }
        for (std::size_t i = 0; i < a.boxes.size(); ++i) {
            if (a.boxes[i].position != b.boxes[i].position || a.boxes[i].rotation != b.boxes[i].rotation ||
                a.boxes[i].halfExtents != b.boxes[i].halfExtents) {
                return false;
            }
        }
        return true;
    }

    void note(PhysicsRecording::Step& s, const void* key, PhysicsRecording::Object d, const btTransform& pose,
              const btVector3& v, const btVector3& w) {
        auto it = known.find(key);
        bool fresh = it == known.end();
        if (!fresh && !sameObject(out.objects[it->second.index], d)) {
            s.removed.push_back(it->second.index);
            known.erase(it);
            fresh = true;
        }
        if (fresh) {
            const auto index = static_cast<std::uint32_t>(out.objects.size());
            out.objects.push_back(std::move(d));
            s.added.push_back(index);
            it = known.emplace(key, Known{index, steps, pose, v, w}).first;
        } else if (it->second.pose == pose && it->second.velocity == v && it->second.angularVelocity == w) {
            it->second.seenAt = steps;
            return;
        }
        Known& k = it->second;
        k.seenAt = steps;
        k.pose = pose;
        k.velocity = v;
        k.angularVelocity = w;
        s.moves.push_back({k.index, toVec(k.pose.getOrigin()), toQuat(k.pose.getRotation()), toVec(v), toVec(w)});
    }

    void step(btDiscreteDynamicsWorld& world, const std::vector<std::unique_ptr<Collider::Internal>>& registered,
              double stepSeconds) {
        ++steps;
        PhysicsRecording::Step& s = out.frames.back().steps.emplace_back();
        s.dt = static_cast<float>(stepSeconds);
        out.gravity = toVec(world.getGravity());
        const btCollisionObjectArray& all = world.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            const btCollisionObject& o = *all[i];
            const btRigidBody* rb = btRigidBody::upcast(&o);
            const btVector3 v = rb ? rb->getLinearVelocity() : btVector3(0, 0, 0);
            const btVector3 w = rb ? rb->getAngularVelocity() : btVector3(0, 0, 0);
            note(s, &o, describe(o), o.getWorldTransform(), v, w);
        }
        const btVector3 still(0, 0, 0);
        for (const auto& c : registered) {
            if (c->collider.isTrigger()) note(s, c.get(), describe(*c), toBt(c->last), still, still);
        }
        for (auto it = known.begin(); it != known.end();) {
            if (it->second.seenAt == steps) {
                ++it;
                continue;
            }
            s.removed.push_back(it->second.index);
            it = known.erase(it);
        }
    }

    void ray(const btVector3& from, const btVector3& to) {
        out.frames.back().rays.push_back({toVec(from), toVec(to), static_cast<int>(out.frames.back().steps.size())});
    }
};

Collider::Internal::Internal(PhysicsWorld::Impl& w, Collider& c, std::uint64_t s)
    : world(w), collider(c), object(c.gameObject()), serial(s) {}
Collider::Internal::~Internal() = default;

Rigidbody::Internal::Internal(PhysicsWorld::Impl& w, Rigidbody& b) : world(w), component(b), object(b.gameObject()) {}
Rigidbody::Internal::~Internal() = default;

PhysicsWorld::Impl::Impl() : bt(std::make_unique<Bullet>()) {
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
    listSolids();
    for (Collider::Internal* c : staticSolids) follow(*c);
}

void PhysicsWorld::Impl::listSolids() {
    if (solidsListedAt == worldChanges) return;
    solidObjects.clear();
    staticSolids.clear();
    const btCollisionObjectArray& all = bt->world.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btBroadphaseProxy* proxy = all[i]->getBroadphaseHandle();
        if (!all[i]->hasContactResponse() || !proxy) continue;
        // What a ray of the default group and every mask is let through to.
        if ((proxy->m_collisionFilterMask & btBroadphaseProxy::DefaultFilter) == 0) continue;
        if (proxy->m_collisionFilterGroup == 0) continue;
        solidObjects.push_back(all[i]);
        if (all[i]->getUserIndex() == kColliderObject) {
            staticSolids.push_back(static_cast<Collider::Internal*>(all[i]->getUserPointer()));
        }
    }
    solidsListedAt = worldChanges;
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

namespace {

// A ray along the unit `dir` from `from` against a box of half sizes `h` at `pose`: the
// distance at which it enters and the face it enters through. A ray that starts inside,
// or misses within `longest`, hits nothing (as with Bullet's ray test of a box).
bool rayEntersBox(const btTransform& pose, const btVector3& h, const btVector3& from, const btVector3& dir,
                  btScalar longest, btScalar& enter, btVector3& normal) {
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 o = (from - pose.getOrigin()) * basis;  // into the box's own axes
    const btVector3 d = dir * basis;
    enter = -BT_LARGE_FLOAT;
    btScalar leave = BT_LARGE_FLOAT;
    int face = -1;
    btScalar side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return false;
            continue;
        }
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
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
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

// The closest solid a ray hits. Rays never hit triggers and there are few solids, so they are
// tested one by one (bounds first, then each box exactly) instead of walking Bullet's
// broadphase, which holds every trigger as well.
SolidHit castAmongSolids(PhysicsWorld::Impl& world, const btVector3& from, const btVector3& to) {
    world.listSolids();  // the objects a ray can hit, in Bullet's order
    const btVector3 along = to - from;
    const btScalar longest = along.length();
    const btVector3 dir = along / longest;
    auto invert = [](btScalar v) { return v == 0.0f ? BT_LARGE_FLOAT : 1.0f / v; };
    const btVector3 inverse(invert(dir[0]), invert(dir[1]), invert(dir[2]));
    const unsigned int signs[3] = {inverse[0] < 0.0f, inverse[1] < 0.0f, inverse[2] < 0.0f};
    SolidHit best;
    auto consider = [&](const btCollisionObject* o, int child, const btTransform& pose, const btBoxShape& box) {
        btScalar enter = 0.0f;
        btVector3 normal;
        if (!rayEntersBox(pose, box.getHalfExtentsWithMargin(), from, dir, longest, enter, normal)) return;
        const btScalar fraction = enter / longest;
        if (fraction >= best.fraction) return;
        best = {o, child, fraction, normal};
    };
    for (const btCollisionObject* o : world.solidObjects) {
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        const btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
        btScalar boundsEnter = 1.0f;
        if (!btRayAabb2(from, inverse, signs, bounds, boundsEnter, 0.0f, longest * best.fraction)) continue;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            consider(o, -1, o->getWorldTransform(), *static_cast<const btBoxShape*>(shape));
        } else if (shape->isCompound()) {
            const auto& compound = *static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                const btCollisionShape* part = compound.getChildShape(i);
                if (part->getShapeType() != BOX_SHAPE_PROXYTYPE) continue;  // colliders are boxes
                consider(o, i, o->getWorldTransform() * compound.getChildTransform(i),
                         *static_cast<const btBoxShape*>(part));
            }
        }
    }
    return best;
}

}  // namespace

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
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + d * maxDistance);
    if (recorder) recorder->ray(from, to);
    const SolidHit ray = castAmongSolids(*this, from, to);
    if (!ray.object) return std::nullopt;
    Collider::Internal* c = colliderOf(ray.object, ray.child);
    if (!c) return std::nullopt;
    RaycastHit hit;
    hit.collider = &c->collider;
    hit.gameObject = &c->object;
    hit.rigidbody = c->body ? &c->body->component : nullptr;
    hit.bodyObject = c->body ? &c->body->object : &c->object;
    btVector3 point;
    point.setInterpolate3(from, to, ray.fraction);
    hit.point = toVec(point);
    hit.normal = glm::normalize(toVec(ray.normal));
    hit.distance = ray.fraction * maxDistance;
    return hit;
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

void PhysicsWorld::startRecording(PhysicsRecording& into) { impl_->recorder = std::make_unique<Impl::Recorder>(into); }
void PhysicsWorld::stopRecording() { impl_->recorder.reset(); }

void PhysicsWorld::endFrame(Engine&) {
    if (impl_->recorder) impl_->recorder->out.frames.emplace_back();
}
void PhysicsWorld::sceneUnloaded(Engine&, Scene& scene) { impl_->sceneUnloaded(scene); }

}  // namespace engine
