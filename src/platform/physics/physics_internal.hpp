#pragma once
// The physics world's own bookkeeping, shared by the physics sources only.
// Bullet types are merely named here: Bullet's headers stay in the physics sources.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_recording.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/ray_caster.hpp"
#include "platform/physics/rigidbody.hpp"

class btBoxShape;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;

namespace engine {

class PhysicsRecorder;

struct Pose {
    Vec3 position{0.0f};
    Quat rotation = identityRotation();
    friend bool operator==(const Pose&, const Pose&) = default;
};

struct Collider::Internal {
    Internal(PhysicsWorld::Impl& w, Collider& c, std::uint64_t s);
    ~Internal();
    Internal(const Internal&) = delete;
    Internal& operator=(const Internal&) = delete;

    PhysicsWorld::Impl& world;
    Collider& collider;  // registered colliders are alive: they deregister before they go
    GameObject& object;
    std::uint64_t serial;  // registration order; pairs are keyed and sorted by it
    std::size_t slot = 0;  // place in the world's list
    Rigidbody::Internal* body = nullptr;
    int childIndex = -1;  // place in the body's compound shape; -1 for a standalone object
    bool attached = false;  // in the world: a compound child, a static solid or a trigger
    std::unique_ptr<btBoxShape> shape;
    // Static solids. Triggers stay out of Bullet: the world's own sweep finds their pairs.
    std::unique_ptr<btCollisionObject> standalone;
    Vec3 center{0.0f};        // in the collider object's own space
    Vec3 scaledCenter{0.0f};  // scaled by the object's world scale
    Vec3 halfExtents{0.5f};
    Pose last;  // static solid or trigger: world pose; compound child: pose relative to the body
    std::uint64_t seenVersion = 0;  // the object's transform version `last` was checked at
    // Trigger or static solid: its world bounds at `last` (a little wider), for the trigger sweep.
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    bool boundsStale = true;
};

struct Rigidbody::Internal {
    Internal(PhysicsWorld::Impl& w, Rigidbody& b);
    ~Internal();
    Internal(const Internal&) = delete;
    Internal& operator=(const Internal&) = delete;

    PhysicsWorld::Impl& world;
    Rigidbody& component;
    GameObject& object;
    std::size_t slot = 0;
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider::Internal*> solids;  // compound children, in child order
    std::vector<Collider::Internal*> triggers;  // trigger boxes carried along
    Vec3 scale{1.0f};  // lossy scale of the body's object when the shape was built
    Pose last;  // the object's world pose last written to or read from Bullet
    std::uint64_t seenVersion = 0;  // the object's transform version `last` was checked at
    bool boundsFresh = false;       // Bullet's bounds of the body match its pose (rays need them so)
    Vec3 pendingAngularAcceleration{0.0f};
    bool kinematicInWorld = false;
    // One centred box on the body's own object is the body's shape itself (Bullet's cheapest
    // pair); anything else goes into the compound.
    bool usesCompound = true;
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Registration.
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void reshape(Collider& c);
    void applySettings(Rigidbody::Internal& b);
    void setGravity(Vec3 g);

    // Rigid body state.
    Vec3 velocity(const Rigidbody::Internal& b) const;
    void setVelocity(Rigidbody::Internal& b, Vec3 v);
    Vec3 angularVelocity(const Rigidbody::Internal& b) const;
    void setAngularVelocity(Rigidbody::Internal& b, Vec3 w);
    Pose pose(Rigidbody::Internal& b);
    void teleport(Rigidbody::Internal& b, const Pose& p);
    void addForce(Rigidbody::Internal& b, Vec3 f, ForceMode mode);
    void addTorque(Rigidbody::Internal& b, Vec3 t, ForceMode mode);

    void step(Engine& engine, double dt);
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance);
    void sceneUnloaded(Scene& scene);

    struct Bullet;
    std::unique_ptr<Bullet> bt;
    std::unique_ptr<PhysicsRecorder> recorder;  // set while a recording is made

    Vec3 gravity{0.0f, -9.81f, 0.0f};
    double dt = 0.02;  // the step length the drag values were converted for
    std::uint64_t nextSerial = 1;
    bool adopted = false;
    // Rays see the poses of the last sync; it is done again only when a transform changed
    // since (Transform::changesOnThisThread), a step ran or an object came in.
    bool raySyncCurrent = false;
    std::uint64_t raySyncChanges = 0;
    std::vector<std::unique_ptr<Rigidbody::Internal>> bodies;
    std::vector<std::unique_ptr<Collider::Internal>> colliders;
    std::uint64_t sweepChanges = 0;  // colliders attached or detached so far (the trigger sweep's lists follow)
    // Bullet objects added or removed so far: the ray caster lists its solids again after a change.
    std::uint64_t worldChanges = 0;
    RayCaster rays;

    // Contact bookkeeping, reused from step to step.
    struct Pair {
        std::uint64_t a = 0, b = 0;  // serials, a < b
        Ref<Collider> ca, cb;
        Vec3 point{0.0f};
        float distance = 0.0f;
        bool trigger = false;
    };
    enum class EventKind : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit };
    struct PendingEvent {
        EventKind kind;
        Pair pair;
    };
    std::vector<Pair> previous;
    std::vector<Pair> current;
    std::vector<Pair> triggerPairs;  // found before this step's Bullet part
    struct Sweep;  // the trigger sweep's lists, reused from step to step
    struct SweepDeleter {
        void operator()(Sweep* s) const;
    };
    std::unique_ptr<Sweep, SweepDeleter> sweep;
    std::vector<Collider::Internal*> boundsChanged;  // triggers and static solids moved since the last sweep
    std::vector<PendingEvent> events;

    // Internals of the Bullet side (defined with it).
    void attach(Collider::Internal& c);
    void detach(Collider::Internal& c);
    void rebuildCompound(Rigidbody::Internal& b);
    void reattachUnder(GameObject& root);
    void syncPoses(bool beforeStep);
    void writeBack();
    void collectPairs();
    // Every pair of boxes that touches a trigger, one of them carried by a body and one of
    // them heard, found by a sweep over their bounds and an exact overlap test of the boxes.
    void findTriggerPairs();
    void rebuildSweep();
    void deliver();
    void adopt(Engine& engine);
};

constexpr std::uint16_t kTriggerHooks = kTriggerEnterHook | kTriggerStayHook | kTriggerExitHook;

// The collider's object or its body's object has a component that listens for `hook`.
inline bool heardBy(const Collider::Internal& c, std::uint16_t hook) {
    return c.object.listensFor(hook) || (c.body && c.body->object.listensFor(hook));
}

}  // namespace engine
