/*
 * Moves the camera rig behind its target on each fixed step and eases the field of view according
 * to the shared throttle and brake flags. The two jobs are independent: without a camera the
 * follow still runs, and without a target the view still eases. Only the rig's position is written
 * here, not its rotation.
 */
#include "cameras/smooth.hpp"

#include <cmath>

#include "platform/render/render_components.hpp"
#include "platform/time/time.hpp"

namespace game {
namespace {

float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

// Interpolates along the shorter arc between two angles in degrees.
float lerpAngle(float a, float b, float t) {
    // From 350 to 10 degrees the raw difference is -340, which becomes 20, so the turn passes
    // through 360 instead of going back the long way.
    float delta = std::fmod(b - a, 360.0f);
    if (delta < 0.0f) delta += 360.0f;
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * clamp01(t);
}

}  // namespace

void smooth::fixedUpdate() {
    const float dt = time().deltaTime();
    easeFieldOfView(dt);
    follow(dt);
}

void smooth::easeFieldOfView(float dt) {
    engine::Camera* camera = gameObject().getComponent<engine::Camera>();
    if (!camera) return;
    float& fov = camera->fieldOfView;
    // The checks run in sequence and can add up. With the throttle off and the brake held, a view
    // above 61 narrows by 3 + 8 = 11 degrees per second, then by 8 until about 48. With neither
    // held it settles between 60 and 61, a gap that keeps the opposing steps from fighting.
    if (fov < 70.0f && camerafov && !brake) fov += 3.0f * dt;
    if (fov > 61.0f && !camerafov) fov -= 3.0f * dt;
    if (fov > 48.0f && !camerafov && brake) fov -= 8.0f * dt;
    if (fov < 60.0f && !brake) fov += 3.0f * dt;
}

void smooth::follow(float dt) {
    engine::GameObject* followed = target.get();
    if (!followed) return;
    const engine::Transform& goal = followed->transform();
    engine::Transform& rig = transform();

    const float wantedYaw = goal.eulerAngles().y;
    const float wantedHeight = goal.position().y + height;
    const float yaw = lerpAngle(rig.eulerAngles().y, wantedYaw, rotationDamping * dt);
    const float newHeight = lerp(rig.position().y, wantedHeight, heightDamping * dt);

    // Steps back from the target along the eased yaw, then replaces y, so height follows its own
    // damping.
    engine::Vec3 p = goal.position() - engine::fromEuler(0.0f, yaw, 0.0f) * engine::kForward * distance;
    p.y = newHeight;
    rig.setPosition(p);
}

}  // namespace game
