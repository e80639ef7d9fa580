#pragma once
// The physics world (Bullet inside): one simulation step per engine fixed step,
// no substeps. Objects moved through their transform are synced in before each
// step, dynamic bodies written back after it, and trigger enter/stay/exit and
// contact start/end are diffed per step and delivered after it. Triggers never enter
// Bullet: the world finds their pairs itself (trigger_pairs.cpp).
//
// Contact events, per step:
// - A pair counts when at least one side has a rigid body (a body's own colliders never pair).
//   Trigger pairs report enter (first step), stay (each later step) and exit; solid pairs
//   report start and end. A trigger pair is followed only while a component on one of its
//   sides overrides a trigger hook, so a listener that comes during an overlap hears it enter.
// - Each event goes to every component of the collider's object, then of its body's object
//   when that is another object (switched-off components too, so a handler can wake one).
// - Order: pairs sorted by the colliders' registration order; within a pair the earlier
//   registered side first.
// - A collider switched off, deactivated or removed leaves its pairs without an exit or end,
//   at once (even from inside a handler): no later event names it. An event already under
//   way still reaches both of its sides. Switched on again, it is a new collider: enter anew.
// A collider belongs to the nearest enabled rigid body on its object or above it (checked when
// either is switched on or off); a body's solid colliders are one Bullet shape, its triggers
// move with it.

#include <memory>
#include <optional>

#include "platform/core/math.hpp"
#include "platform/time/engine.hpp"

namespace engine {

class Collider;
class GameObject;
struct PhysicsRecording;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;      // the collider's own object
    GameObject* bodyObject = nullptr;      // the object carrying its rigid body, else the collider's
    Rigidbody* rigidbody = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // How far ahead a moving object's broadphase box reaches, in halves of its size
    // (Bullet's velocity prediction); for anything that builds a Bullet world like ours.
    static constexpr float kBroadphasePrediction = 0.5f;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // Closest solid (non-trigger) collider hit from `origin` along `direction` within `maxDistance`.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance) const;

    // Registration, called by the components themselves.
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void shapeChanged(Collider& collider);
    void bodyChanged(Rigidbody& body);

    std::size_t bodyCount() const;
    std::size_t colliderCount() const;

    // Records into `into` (which must outlive the recording) what every step and ray
    // hands to Bullet from now on, until stopRecording. For benchmarks.
    void startRecording(PhysicsRecording& into);
    void stopRecording();

    void fixedStep(Engine& engine, double dt) override;
    void endFrame(Engine& engine) override;
    void sceneUnloaded(Engine& engine, Scene& scene) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
