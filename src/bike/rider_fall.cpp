/*
 * Throws a loose rider figure off the bike once the bike leaves its live state, and moves that
 * figure by hand. Each fixed step records the bike's movement until the crash; the first step
 * after it hides the seated parts, places the figure and sets its starting velocity. The frame
 * update then flies, bounces and slides the figure until it rests.
 */
#include "bike/rider_fall.hpp"

#include <algorithm>
#include <cmath>

#include "bike/player_bike_control.hpp"
#include "platform/core/transform.hpp"
#include "platform/time/time.hpp"

namespace game {

void RiderFall::fixedUpdate() {
    const playerBIKEControl* bike = gameObject().getComponent(bike_);
    if (!bike || fallen_) return;
    // The crash zeroes the bike's speed: the last step before it says how fast the rider flies.
    if (bike->currentState == playerBIKEControl::playerLive) {
        lastMove_ = playerBIKEControl::movementstatic * bike->turnSpeed;
        return;
    }
    fall();
}

void RiderFall::fall() {
    fallen_ = true;
    engine::GameObject* loose = figure.get();
    if (!loose) return;
    const engine::Transform& bike = transform();
    loose->transform().setPosition(bike.position() + bike.rotation() * hip);
    loose->transform().setRotation(bike.rotation());
    loose->setActive(true);
    for (const auto& part : seated) {
        if (engine::GameObject* o = part.get()) o->setActive(false);
    }
    const engine::Vec3 forward = bike.forward();
    // With the default settings a forward movement of 50 gives 6, and anything from 100 up is held
    // at 12. Backward movement counts as 0.
    const float ahead = std::min(maxThrow, std::max(0.0f, lastMove_.z) * throwShare);
    velocity_ = forward * ahead + engine::Vec3{std::clamp(lastMove_.x * 0.3f, -4.0f, 4.0f), lift, 0.0f};
}

void RiderFall::update() {
    if (!fallen_ || resting_) return;
    engine::GameObject* loose = figure.get();
    if (!loose) return;
    const float dt = time().deltaTime();
    if (dt <= 0.0f) return;
    engine::Transform& t = loose->transform();
    engine::Vec3 p = t.position() + velocity_ * dt;
    velocity_.y -= gravity * dt;
    const bool airborne = p.y > lieHeight || velocity_.y > 0.0f;
    if (airborne) {
        t.rotate(engine::kRight, spin * dt, engine::Space::Self);
    } else {
        // Landing at 10 down leaves at 3 up; the next landing is then slower than 4, so the
        // bouncing ends there.
        p.y = lieHeight;
        // A small bounce, then it slides flat on its back.
        velocity_.y = velocity_.y < -4.0f ? -velocity_.y * 0.3f : 0.0f;
        const float along = std::sqrt(velocity_.x * velocity_.x + velocity_.z * velocity_.z);
        const float left = std::max(0.0f, along - slide * dt);
        // One factor for x and z keeps the slide's direction, and the test avoids dividing by
        // almost zero.
        const float keep = along > 1e-4f ? left / along : 0.0f;
        velocity_.x *= keep;
        velocity_.z *= keep;
        if (velocity_.y == 0.0f) {
            t.setRotation(engine::fromEuler(-90.0f, transform().eulerAngles().y, 0.0f));
            if (left == 0.0f) resting_ = true;
        }
    }
    t.setPosition(p);
}

}  // namespace game
