/*
 * Replays a recorded ride through a plain Bullet world, frame by frame. The recording's object
 * index ties everything together: it selects the description, the prebuilt shape and the slot in
 * `live` that holds the object while it is in the world. For each recorded step, removals come
 * first, then additions, then poses and velocities, then one simulation step, with the rays cast
 * at the points between steps where they were recorded. The recording is held by reference and
 * must outlive the floor.
 */
#include "common/own_physics_floor.hpp"

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "platform/physics/physics_world.hpp"

namespace bench {

namespace {

btVector3 toBt(engine::Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion toBt(const engine::Quat& q) { return {q.x, q.y, q.z, q.w}; }

// As the game's world filters: by group and mask, and a body's own objects never pair.
struct CarrierFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Installing a filter callback replaces Bullet's own group and mask test, so both
        // directions are checked again here.
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        const int c0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex();
        const int c1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex();
        // Carrier 0 means no carrier and pairs freely, even with another 0. Carriers 3 and 3 are
        // refused; 3 and 4, or 3 and 0, may pair.
        return c0 == 0 || c0 != c1;
    }
};

// Trigger pairs end at the broadphase; solid pairs get Bullet's own narrowphase.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Returning here leaves the pair in the cache but creates no contact points for it. One object
    // without contact response is enough.
    if (!o0->hasContactResponse() || !o1->hasContactResponse()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

struct OwnPhysicsFloor::World {
    explicit World(const engine::PhysicsRecording& r) : recording(r) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&nearCallback);
        // Steps now refresh the bounds of active objects only, which is why move() has to update
        // the others itself.
        world.setForceUpdateAllAabbs(false);
        broadphase.setVelocityPrediction(engine::PhysicsWorld::kBroadphasePrediction);  // as the game's world
        world.setGravity(toBt(r.gravity));
        // One slot per recorded object; null means it is not in the world at the moment.
        live.resize(r.objects.size());
        // Shapes are made up front: the game keeps its shapes too.
        for (const auto& o : r.objects) {
            Shapes s;
            for (const auto& b : o.boxes) s.boxes.push_back(std::make_unique<btBoxShape>(toBt(b.halfExtents)));
            if (o.compound) {
                s.compound = std::make_unique<btCompoundShape>();
                for (std::size_t i = 0; i < o.boxes.size(); ++i) {
                    const auto& b = o.boxes[i];
                    // The compound does not own its children, so the boxes stay in `s.boxes`.
                    // Moving `s` into `shapes` later moves the pointers and leaves the boxes where
                    // they are.
                    s.compound->addChildShape(btTransform(toBt(b.rotation), toBt(b.position)), s.boxes[i].get());
                }
            }
            shapes.push_back(std::move(s));
        }
    }

    // `live` is destroyed before `world`, whose destructor still visits the objects it knows, so
    // they have to be taken out first.
    ~World() { clear(); }

    struct Shapes {
        std::vector<std::unique_ptr<btBoxShape>> boxes;
        std::unique_ptr<btCompoundShape> compound;
        // A compound wins over the single box. With neither, the result is null and add() leaves
        // the slot empty, which turns later moves and removals of that index into no-ops.
        btCollisionShape* shape() {
            if (compound) return compound.get();
            return boxes.empty() ? nullptr : boxes.front().get();
        }
    };

    void add(std::uint32_t index) {
        const engine::PhysicsRecording::Object& d = recording.objects[index];
        btCollisionShape* shape = shapes[index].shape();
        if (!shape) return;
        std::unique_ptr<btCollisionObject> o;
        if (d.rigid) {
            // There is no motion state and no start pose, so the object enters at the origin.
            // frame() applies the step's moves after its additions, before Bullet simulates.
            btRigidBody::btRigidBodyConstructionInfo info(d.mass, nullptr, shape, toBt(d.inertia));
            info.m_linearDamping = d.linearDamping;
            info.m_angularDamping = d.angularDamping;
            auto b = std::make_unique<btRigidBody>(info);
            b->setLinearFactor(toBt(d.linearFactor));
            b->setAngularFactor(toBt(d.angularFactor));
            o = std::move(b);
        } else {
            o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape);
        }
        // Flags and user index are set before the object joins: addRigidBody() goes by the flags
        // when it hands out gravity, and the overlap filter reads the user index when pairs form.
        o->setCollisionFlags(d.flags);
        o->setFriction(d.friction);
        o->setRestitution(d.restitution);
        o->setUserIndex(static_cast<int>(d.carrier));
        if (d.alwaysAwake) o->forceActivationState(DISABLE_DEACTIVATION);
        if (auto* b = btRigidBody::upcast(o.get())) {
            world.addRigidBody(b, d.group, d.mask);
        } else {
            world.addCollisionObject(o.get(), d.group, d.mask);
        }
        // Bullet ignores this call on an object whose deactivation is disabled, so `alwaysAwake`
        // wins if both are set.
        if (d.sleeping) o->setActivationState(ISLAND_SLEEPING);
        live[index] = std::move(o);
    }

    // The object leaves the world before it is freed, as the world holds a plain pointer. Empty
    // slots are skipped, so clear() can sweep the whole range.
    void remove(std::uint32_t index) {
        btCollisionObject* o = live[index].get();
        if (!o) return;
        if (auto* b = btRigidBody::upcast(o)) {
            world.removeRigidBody(b);
        } else {
            world.removeCollisionObject(o);
        }
        live[index].reset();
    }

    void move(const engine::PhysicsRecording::Move& m) {
        btCollisionObject* o = live[m.object].get();
        if (!o) return;
        const btTransform t(toBt(m.rotation), toBt(m.position));
        o->setWorldTransform(t);
        // Bullet keeps an interpolated pose beside the world transform. Setting both makes this a
        // jump, with no second pose left at the old place.
        o->setInterpolationWorldTransform(t);
        if (auto* b = btRigidBody::upcast(o)) {
            b->setLinearVelocity(toBt(m.velocity));
            b->setAngularVelocity(toBt(m.angularVelocity));
        }
        // Without this, a sleeping or static object would stay in the broadphase at its old bounds
        // and be missed there by pairs and rays.
        if (!o->isActive() || o->isStaticObject()) world.updateSingleAabb(o);
    }

    void ray(const engine::PhysicsRecording::Ray& r) {
        btCollisionWorld::ClosestRayResultCallback hit(toBt(r.from), toBt(r.to));
        world.rayTest(toBt(r.from), toBt(r.to), hit);
        if (hit.hasHit()) ++hits;
    }

    void frame() {
        if (next >= recording.frames.size()) restart();
        const engine::PhysicsRecording::Frame& f = recording.frames[next++];
        std::size_t r = 0;
        int stepsDone = 0;
        // `r` moves forward only, so rays are expected in order of afterSteps. With two steps and
        // rays marked 0, 1, 1 and 2, the first is cast before step one, the next two between the
        // steps and the last by the call after the loop. A frame without steps still casts its
        // rays marked 0.
        auto raysUpTo = [&](int steps) {
            for (; r < f.rays.size() && f.rays[r].afterSteps <= steps; ++r) ray(f.rays[r]);
        };
        for (const auto& s : f.steps) {
            // Cast before this step's removals and moves, so the rays see the world as the
            // previous step left it.
            raysUpTo(stepsDone);
            for (std::uint32_t i : s.removed) remove(i);
            for (std::uint32_t i : s.added) add(i);
            for (const auto& m : s.moves) move(m);
            world.stepSimulation(s.dt, 0);
            ++stepsDone;
        }
        raysUpTo(stepsDone);
    }

    void clear() {
        for (std::uint32_t i = 0; i < live.size(); ++i) remove(i);
    }

    // `hits` is not reset, so rayHits() sums over all replays.
    void restart() {
        clear();
        next = 0;
    }

    const engine::PhysicsRecording& recording;
    CarrierFilter filter;  // first in, last out: the pair cache points at it
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<Shapes> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> live;
    std::size_t next = 0;
    std::size_t hits = 0;
};

OwnPhysicsFloor::OwnPhysicsFloor(const engine::PhysicsRecording& recording) : w_(std::make_unique<World>(recording)) {}
// Defined here because unique_ptr needs the complete World to delete it.
OwnPhysicsFloor::~OwnPhysicsFloor() = default;
void OwnPhysicsFloor::frame() { w_->frame(); }
void OwnPhysicsFloor::restart() { w_->restart(); }
// The index of the frame to be played next. After the last frame it equals frameCount() until
// frame() or restart() rewinds.
std::size_t OwnPhysicsFloor::frameIndex() const { return w_->next; }
std::size_t OwnPhysicsFloor::frameCount() const { return w_->recording.frames.size(); }
std::size_t OwnPhysicsFloor::rayHits() const { return w_->hits; }

}  // namespace bench
