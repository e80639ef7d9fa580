#pragma once
// Placement of a scene object: local position, rotation and scale under its
// parent, with world getters and setters. The world placement is cached: a
// change marks this transform and everything under it, and each world value is
// worked out again (with the same arithmetic, parent first) when next asked for.

#include <cstdint>

#include "platform/core/math.hpp"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        changed();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        changed();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        changed();
    }
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) {
        localRotation_ = fromEuler(degrees);
        changed();
    }

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Moves by `delta`, measured along the object's own axes (Self) or the world's.
    void translate(Vec3 delta, Space space = Space::Self);
    // Turns by Euler angles (degrees) about the object's own axes (Self) or the world's.
    void rotate(Vec3 degrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    // Turns by a rotation already worked out (the same as the Euler form given fromEuler of it).
    void rotate(const Quat& turn, Space space = Space::Self);

    const Mat4& localToWorld() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    // Moves on whenever the world placement may have changed (this one's or a parent's):
    // a value derived from it can be kept while this stays the same.
    std::uint64_t version() const { return version_; }
    // Moves on with every change of any transform on this thread: a system that finds it
    // where it was knows at once that nothing moved since it last looked.
    static std::uint64_t changesOnThisThread();

    // The object was put under another parent (called by GameObject).
    void parentChanged() { changed(); }

private:
    // Which world values are stale.
    enum : std::uint8_t { kMatrix = 1, kRotation = 2, kPosition = 4, kScale = 8, kAll = 15 };

    void changed();

    GameObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = identityRotation();
    Vec3 localScale_{1.0f};
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_ = identityRotation();
    mutable Vec3 worldPosition_{0.0f};
    mutable Vec3 worldScale_{1.0f};
    mutable std::uint8_t stale_ = kAll;
    std::uint64_t version_ = 1;
};

}  // namespace engine
