#pragma once
// A rigid body simulated by the physics world: velocity, position, mass,
// gravity, kinematic mode and per-axis freezing. Its colliders are the
// colliders on its own object and below it that have no body of their own.

#include <cstdint>

#include "platform/core/component.hpp"

namespace engine {

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

namespace Constraints {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t FreezePositionX = 1u << 1;
inline constexpr std::uint32_t FreezePositionY = 1u << 2;
inline constexpr std::uint32_t FreezePositionZ = 1u << 3;
inline constexpr std::uint32_t FreezeRotationX = 1u << 4;
inline constexpr std::uint32_t FreezeRotationY = 1u << 5;
inline constexpr std::uint32_t FreezeRotationZ = 1u << 6;
inline constexpr std::uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr std::uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr std::uint32_t FreezeAll = FreezePosition | FreezeRotation;
}  // namespace Constraints

class PhysicsWorld;

class Rigidbody final : public Component {
public:
    Rigidbody();
    static constexpr std::uint8_t kSystemTag = 3;
    ~Rigidbody() override;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 w);
    // The body's world position; setting it moves the body (and its object) at once.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(const Quat& q);

    float mass() const { return mass_; }
    void setMass(float m);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    std::uint32_t constraints() const { return constraints_; }
    void setConstraints(std::uint32_t c);
    // 1 on each world axis the constraints leave free, 0 on each frozen one.
    Vec3 linearFreedom() const;
    Vec3 angularFreedom() const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    std::string_view className() const override { return "Rigidbody"; }

    // Physics world's own bookkeeping.
    struct Internal;
    Internal* internal() const { return internal_; }
    void setInternal(Internal* i) { internal_ = i; }

private:
    PhysicsWorld* world() const;
    void leaveWorld();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    std::uint32_t constraints_ = Constraints::None;
    Vec3 pendingVelocity_{0.0f};  // kept while the body is not in the world
    Vec3 pendingAngularVelocity_{0.0f};
    Internal* internal_ = nullptr;
};

}  // namespace engine
