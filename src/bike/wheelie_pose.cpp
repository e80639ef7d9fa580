#include "bike/wheelie_pose.hpp"

#include <cmath>

#include "platform/core/transform.hpp"

namespace game {
namespace {

// The root's pitch in degrees, nose-up negative, in (-180, 180].
float pitchOf(const engine::Transform& t) {
    const float x = t.eulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
}

}  // namespace

void WheeliePose::start() {
    rest_.clear();
    for (const auto& part : parts) {
        const engine::GameObject* o = part.get();
        rest_.push_back(o ? o->transform().localPosition() : engine::Vec3{0.0f});
    }
}

void WheeliePose::lateUpdate() {
    const float pitch = pitchOf(transform());
    const bool wheelie = std::abs(pitch) > 0.5f;
    // Turning about the root's origin moved the axle by R * axle - axle; undo that in the root's frame.
    const engine::Vec3 shift =
        wheelie ? glm::inverse(engine::fromEuler(pitch, 0.0f, 0.0f)) * rearAxle - rearAxle : engine::Vec3{0.0f};
    for (std::size_t i = 0; i < parts.size() && i < rest_.size(); ++i) {
        if (engine::GameObject* o = parts[i].get()) o->transform().setLocalPosition(rest_[i] + shift);
    }
    engine::GameObject* b = body.get();
    if (!b || !wheelie) return;
    const engine::Vec3 e = b->transform().eulerAngles();
    b->transform().setRotation(engine::fromEuler(pitch, e.y, e.z));
}

}  // namespace game
