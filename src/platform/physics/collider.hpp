#pragma once
// Colliders: solid shapes and trigger volumes. A collider can be disabled or
// removed at any time; its contacts then end without further events.

#include "platform/core/component.hpp"

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    // Every collider carries this tag (the physics world picks them out by it).
    static constexpr std::uint8_t kSystemTag = 4;
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    // The rigid body this collider moves with: on its own object or the nearest ancestor.
    Rigidbody* attachedRigidbody() const;
    // World-space bounds of the shape.
    virtual Bounds bounds() const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    struct Internal;
    Internal* internal() const { return internal_; }
    void setInternal(Internal* i) { internal_ = i; }

protected:
    // Shape changed: the world rebuilds it before the next step.
    void shapeChanged();

private:
    PhysicsWorld* world() const;

    bool trigger_ = false;
    Internal* internal_ = nullptr;
};

class BoxCollider final : public Collider {
public:
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);
    Bounds bounds() const override;
    std::string_view className() const override { return "BoxCollider"; }

private:
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
};

// What a solid contact callback receives about the other side.
struct Collision {
    Collider& collider;       // the other collider
    GameObject& gameObject;   // the object carrying its rigid body, else the collider's own
    Rigidbody* rigidbody;     // its rigid body, if any
    Vec3 point{0.0f};         // a contact point (world), when known
};

}  // namespace engine
