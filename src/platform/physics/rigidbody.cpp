/*
 * Gives a body one interface over two states, told apart by internal_. While it is set, speeds and
 * pose are read from and written to the world that holds the body, and a changed setting is stored
 * here and then pushed with applySettings. While it is null, speeds collect in the pending fields
 * and the pose is the transform's own. Enabling hands the body to the world, and leaveWorld copies
 * the speeds back before removal, so the pending fields carry them across the gap.
 */
#include "platform/physics/rigidbody.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/physics/physics_internal.hpp"

namespace engine {
namespace {

// Bullet divides by the mass; a zero or negative mass would make a static body.
constexpr float kMinimumMass = 1e-4f;

// Gives a mask to multiply a vector by: with the x and z bits set in constraints the result is (0,
// 1, 0), which keeps only the y part.
Vec3 freeAxes(std::uint32_t constraints, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    return {(constraints & x) ? 0.0f : 1.0f, (constraints & y) ? 0.0f : 1.0f, (constraints & z) ? 0.0f : 1.0f};
}

}  // namespace

Rigidbody::Rigidbody() { setSystemTag(kSystemTag); }

Rigidbody::~Rigidbody() { leaveWorld(); }

Vec3 Rigidbody::velocity() const { return internal_ ? internal_->world.velocity(*internal_) : pendingVelocity_; }

void Rigidbody::setVelocity(Vec3 v) {
    if (internal_) {
        internal_->world.setVelocity(*internal_, v);
    } else {
        pendingVelocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return internal_ ? internal_->world.angularVelocity(*internal_) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (internal_) {
        internal_->world.setAngularVelocity(*internal_, w);
    } else {
        pendingAngularVelocity_ = w;
    }
}

Vec3 Rigidbody::position() const {
    return internal_ ? internal_->world.pose(*internal_).position : transform().position();
}

void Rigidbody::setPosition(Vec3 p) {
    if (internal_) {
        // The current pose is read first because teleport takes a whole one: the rotation must
        // survive a change of position.
        Pose pose = internal_->world.pose(*internal_);
        pose.position = p;
        internal_->world.teleport(*internal_, pose);
    } else {
        transform().setPosition(p);
    }
}

Quat Rigidbody::rotation() const {
    return internal_ ? internal_->world.pose(*internal_).rotation : transform().rotation();
}

void Rigidbody::setRotation(const Quat& q) {
    if (internal_) {
        Pose pose = internal_->world.pose(*internal_);
        // glm turns a quaternion of zero length into the identity here, so no division by zero
        // reaches the pose.
        pose.rotation = glm::normalize(q);
        internal_->world.teleport(*internal_, pose);
    } else {
        transform().setRotation(q);
    }
}

void Rigidbody::setMass(float m) {
    // The floor also keeps the division by mass_ in addForce finite: 0 and -5 both become 0.0001.
    mass_ = std::max(m, kMinimumMass);
    if (internal_) internal_->world.applySettings(*internal_);
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (internal_) internal_->world.applySettings(*internal_);
}

void Rigidbody::setKinematic(bool on) {
    kinematic_ = on;
    if (internal_) internal_->world.applySettings(*internal_);
}

void Rigidbody::setDrag(float d) {
    drag_ = std::max(d, 0.0f);
    if (internal_) internal_->world.applySettings(*internal_);
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = std::max(d, 0.0f);
    if (internal_) internal_->world.applySettings(*internal_);
}

void Rigidbody::setConstraints(std::uint32_t c) {
    constraints_ = c;
    if (internal_) {
        internal_->world.applySettings(*internal_);
    } else {
        // Speed already stored along a newly frozen axis is dropped: freezing y turns (3, 5, 0)
        // into (3, 0, 0), and freeing y later does not bring the 5 back.
        pendingVelocity_ *= linearFreedom();
        pendingAngularVelocity_ *= angularFreedom();
    }
}

Vec3 Rigidbody::linearFreedom() const {
    return freeAxes(constraints_, Constraints::FreezePositionX, Constraints::FreezePositionY,
                    Constraints::FreezePositionZ);
}

Vec3 Rigidbody::angularFreedom() const {
    return freeAxes(constraints_, Constraints::FreezeRotationX, Constraints::FreezeRotationY,
                    Constraints::FreezeRotationZ);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    // A push on a kinematic body is dropped, not kept for when it turns dynamic again.
    if (kinematic_) return;
    if (internal_) {
        internal_->world.addForce(*internal_, force, mode);
        return;
    }
    // Outside the world only instant changes can be kept; a force needs a step to act over.
    if (mode == ForceMode::Impulse) pendingVelocity_ += force * linearFreedom() / mass_;
    // Mass plays no part here: 10 adds a speed of 10, where an impulse of 10 on a mass of 2 adds
    // 5.
    if (mode == ForceMode::VelocityChange) pendingVelocity_ += force * linearFreedom();
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (kinematic_) return;
    if (internal_) {
        internal_->world.addTorque(*internal_, torque, mode);
        return;
    }
    // An angular impulse needs the shape's inertia, known only in the world.
    if (mode == ForceMode::VelocityChange) pendingAngularVelocity_ += torque * angularFreedom();
}

void Rigidbody::onEnable() {
    // With no physics world to be found, the body simply stays on its pending speeds and its
    // transform.
    if (PhysicsWorld* w = world()) w->add(*this);
}

void Rigidbody::onDisable() { leaveWorld(); }

void Rigidbody::onDestroy() { leaveWorld(); }

void Rigidbody::leaveWorld() {
    // Disabling, destroying and the destructor all lead here; a body outside the world must keep
    // its pending speeds untouched.
    if (!internal_) return;
    // Kept, so a body switched off and on again carries on at the same speed.
    pendingVelocity_ = velocity();
    pendingAngularVelocity_ = angularVelocity();
    // Removal comes last, since both reads above go through internal_.
    internal_->world.removeBody(*this);
}

PhysicsWorld* Rigidbody::world() const { return findService<PhysicsWorld>(); }

}  // namespace engine
