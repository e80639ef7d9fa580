/*
 * Works out world placement lazily from local values. World setters convert to local ones through
 * the parent and then call changed, which marks this transform and those below as stale and moves
 * versions on. Each getter recomputes one value from the parent's and clears only its own bit, so
 * reading a rotation leaves the matrix stale.
 */
#include "platform/core/transform.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.hpp"

namespace engine {
namespace {

// Tells that something moved, not how much: children already stale are skipped by the count in
// changed().
thread_local std::uint64_t changes = 0;

}  // namespace

std::uint64_t Transform::changesOnThisThread() { return changes; }

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::changed() {
    ++changes;
    // A transform fully stale has only stale ones under it: a child's world value is
    // only ever worked out after its parent's, so the walk can stop there.
    if (stale_ == kAll) {
        ++version_;
        return;
    }
    stale_ = kAll;
    ++version_;
    for (GameObject* c : owner_.children()) {
        // The same as calling changed() on a stale child, without the call (a moving car
        // has a dozen parts that nobody looks at).
        Transform& t = c->transform();
        if (t.stale_ == kAll) {
            ++t.version_;
        } else {
            t.changed();
        }
    }
}

const Mat4& Transform::localToWorld() const {
    if (stale_ & kMatrix) {
        // Applied right to left: scale, then rotation, then translation. With scale 2, no rotation
        // and position (1,0,0), the point (1,0,0) lands on (3,0,0).
        const Mat4 local = glm::translate(Mat4{1.0f}, localPosition_) * glm::mat4_cast(localRotation_) *
                           glm::scale(Mat4{1.0f}, localScale_);
        const Transform* p = parent();
        world_ = p ? p->localToWorld() * local : local;
        stale_ &= static_cast<std::uint8_t>(~kMatrix);
    }
    return world_;
}

Vec3 Transform::position() const {
    if (stale_ & kPosition) {
        const Transform* p = parent();
        // Needs the parent's matrix only; this transform's own matrix stays stale.
        worldPosition_ = p ? p->transformPoint(localPosition_) : localPosition_;
        stale_ &= static_cast<std::uint8_t>(~kPosition);
    }
    return worldPosition_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
    changed();
}

Quat Transform::rotation() const {
    if (stale_ & kRotation) {
        const Transform* p = parent();
        worldRotation_ = p ? p->rotation() * localRotation_ : localRotation_;
        stale_ &= static_cast<std::uint8_t>(~kRotation);
    }
    return worldRotation_;
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    // World is parent times local, so the parent is undone on the left: parent 90 and world 120
    // degrees about one axis leave 30. Normalizing keeps rounding from building up.
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    changed();
}

Vec3 Transform::lossyScale() const {
    if (stale_ & kScale) {
        const Transform* p = parent();
        // A product per axis that ignores rotation, so it is only approximate under a turned
        // parent with uneven scale.
        worldScale_ = p ? p->lossyScale() * localScale_ : localScale_;
        stale_ &= static_cast<std::uint8_t>(~kScale);
    }
    return worldScale_;
}

void Transform::translate(Vec3 delta, Space space) {
    // Only the rotation is applied, so a delta of length 1 moves one world unit whatever the
    // scale.
    const Vec3 worldDelta = space == Space::Self ? rotation() * delta : delta;
    setPosition(position() + worldDelta);
}

void Transform::rotate(Vec3 degrees, Space space) { rotate(fromEuler(degrees), space); }

void Transform::rotate(const Quat& q, Space space) {
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the World branch multiplies
        // on the left.
        localRotation_ = glm::normalize(localRotation_ * q);
        changed();
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) { rotate(angleAxis(degrees, axis), space); }

Vec3 Transform::transformPoint(Vec3 local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    // Needs an invertible matrix, so no scale of zero here or in a parent.
    return Vec3(glm::inverse(localToWorld()) * Vec4(world, 1.0f));
}

}  // namespace engine
