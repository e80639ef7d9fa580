#pragma once
// The physics world (Bullet inside): one simulation step per engine fixed step,
// no substeps. Objects moved through their transform are synced in before each
// step, dynamic bodies written back after it, and trigger enter/stay/exit and
// contact start/end are diffed per step and delivered after it.

#include <memory>
#include <optional>

#include "platform/core/math.hpp"
#include "platform/time/engine.hpp"

namespace engine {

class Collider;
class GameObject;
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

    void fixedStep(Engine& engine, double dt) override;
    void sceneUnloaded(Engine& engine, Scene& scene) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
