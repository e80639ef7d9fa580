#include "content/ride_crash_view.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/rigidbody.hpp"

namespace content {

void CrashView::onEnable() {
    engine::GameObject* bike = gameObject().scene().findWithTag("Player");
    subject_ = engine::Ref<engine::GameObject>(bike);
    if (!bike) return;
    const engine::Vec3 at = bike->transform().position();
    focus_ = at + aimOffset;
    transform().setPosition(at + startOffset);
    transform().setRotation(engine::identityRotation());
    if (auto* body = gameObject().getComponent<engine::Rigidbody>()) body->setVelocity(engine::Vec3{0.0f});
    aim();
}

void CrashView::lateUpdate() {
    // Once the bike is put away the view keeps looking where it lay.
    if (engine::GameObject* bike = subject_.get(); bike && bike->activeInHierarchy()) {
        focus_ = bike->transform().position() + aimOffset;
    }
    aim();
}

// The lens looks at the focus whatever the pivot's tumble did to its own rotation.
void CrashView::aim() {
    engine::GameObject* l = lens.get();
    if (!l) return;
    const engine::Vec3 d = focus_ - l->transform().position();
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length < 1e-3f) return;
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    const float pitch = std::asin(std::clamp(-d.y / length, -1.0f, 1.0f)) * 57.29578f;
    l->transform().setRotation(engine::fromEuler(pitch, yaw, 0.0f));
}

}  // namespace content
