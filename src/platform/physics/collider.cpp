#include "platform/physics/collider.hpp"

#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/physics/physics_internal.hpp"

namespace engine {

Collider::Collider() { setSystemTag(kSystemTag); }

Collider::~Collider() {
    // Normally gone already (onDisable / onDestroy); a collider that never got either must not dangle.
    if (internal_) internal_->world.removeCollider(*this);
}

void Collider::setTrigger(bool on) {
    if (on == trigger_) return;
    if (!internal_) {
        trigger_ = on;
        return;
    }
    // A changed kind is a new collider to the world: its old contacts end without events.
    PhysicsWorld::Impl& w = internal_->world;
    w.removeCollider(*this);
    trigger_ = on;
    w.addCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (internal_) return internal_->body ? &internal_->body->component : nullptr;
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::onEnable() {
    if (PhysicsWorld* w = world()) w->add(*this);
}

void Collider::onDisable() {
    if (internal_) internal_->world.removeCollider(*this);
}

void Collider::onDestroy() {
    if (internal_) internal_->world.removeCollider(*this);
}

void Collider::shapeChanged() {
    if (internal_) internal_->world.reshape(*this);
}

PhysicsWorld* Collider::world() const { return findService<PhysicsWorld>(); }

void BoxCollider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    shapeChanged();
}

Bounds BoxCollider::bounds() const {
    const Transform& t = transform();
    const glm::mat3 r = glm::mat3_cast(t.rotation());
    const Vec3 half = glm::abs(size_ * t.lossyScale()) * 0.5f;
    // Extents of a turned box along the world axes.
    Vec3 extents{0.0f};
    for (int axis = 0; axis < 3; ++axis) extents += glm::abs(r[axis]) * half[axis];
    return {t.transformPoint(center_), extents};
}

}  // namespace engine
