#include "traffic/traffic_lane_change.hpp"

#include <algorithm>
#include <cmath>

#include "bike/bike_state.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/time.hpp"

namespace game {
namespace {

// A vehicle this close to a centre is on it (the spawner and every move put it exactly there).
constexpr float kOnLane = 0.01f;

}  // namespace

void TrafficLaneChange::fixedUpdate() {
    engine::Transform& t = transform();
    switch (phase_) {
        case Phase::Waiting: {
            // How fast the bike closes in, from both moves since the last step.
            const float dt = time().deltaTime();
            const float bikeZ = playerBIKEControlState::thisPosition.z;
            const float ownZ = t.position().z;
            const bool judged = bikeSeen_ && dt > 0.0f;
            const float closing = judged ? ((bikeZ - lastBikeZ_) - (ownZ - lastOwnZ_)) / dt : 0.0f;
            lastBikeZ_ = bikeZ;
            lastOwnZ_ = ownZ;
            bikeSeen_ = true;
            if (!judged) return;
            const float ahead = ownZ - bikeZ;
            if (ahead <= 0.0f || closing <= 0.0f || ahead > closing * wakeSeconds) return;
            const int lane = laneIndex(t.position().x);
            phase_ = Phase::Done;
            if (lane < 0) return;
            // The preferred side first, then the other; an outer lane can only turn inwards.
            for (const int direction : {side, -side}) {
                const int target = lane + direction;
                if (target < 0 || target >= static_cast<int>(lanes.size())) continue;
                // The driver sees the bike in its mirror: it never cuts into the lane
                // the bike rides in, only across the strips beside it.
                const float bikeX = playerBIKEControlState::thisPosition.x;
                if (std::abs(bikeX - lanes[static_cast<std::size_t>(target)]) <= mirrorBand) continue;
                if (!laneFree(direction)) continue;
                begin(direction, target);
                return;
            }
            return;
        }
        case Phase::Signalling:
            signalLeft_ -= time().deltaTime();
            if (signalLeft_ <= 0.0f) phase_ = Phase::Moving;
            return;
        case Phase::Moving: {
            engine::Vec3 p = t.position();
            p.x += static_cast<float>(direction_) * sidewaysSpeed * time().deltaTime();
            if ((direction_ > 0 && p.x >= target_) || (direction_ < 0 && p.x <= target_)) {
                p.x = target_;
                t.setPosition(p);
                finish();
                return;
            }
            t.setPosition(p);
            return;
        }
        case Phase::Done:
            return;
    }
}

float TrafficLaneChange::xAfter(float seconds) const {
    const float x = transform().position().x;
    if (phase_ != Phase::Signalling && phase_ != Phase::Moving) return x;
    const float moving = phase_ == Phase::Signalling ? seconds - signalLeft_ : seconds;
    if (moving <= 0.0f) return x;
    const float moved = x + static_cast<float>(direction_) * sidewaysSpeed * moving;
    return direction_ > 0 ? std::min(moved, target_) : std::max(moved, target_);
}

int TrafficLaneChange::laneIndex(float x) const {
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        if (std::abs(x - lanes[i]) <= kOnLane) return static_cast<int>(i);
    }
    return -1;
}

bool TrafficLaneChange::laneFree(int direction) const {
    // The side sensors sit just outside the body, front and back; an oncoming
    // vehicle's right-hand sensors look to world -x, so pick by world side.
    const float reach = std::abs(lanes[1] - lanes[0]) + 6.0f;
    const engine::Vec3 ray{static_cast<float>(direction), 0.0f, 0.0f};
    const auto& physics = service<engine::PhysicsWorld>();
    const float centre = transform().position().x;
    for (const char* name : {"hornR", "hornr", "hornL", "hornl"}) {
        const engine::GameObject* sensor = gameObject().child(name);
        if (!sensor) continue;
        const engine::Vec3 from = sensor->transform().position();
        if ((from.x - centre) * static_cast<float>(direction) <= 0.0f) continue;
        const auto hit = physics.raycast(from, ray, reach);
        if (hit && hit->bodyObject && hit->bodyObject->compareTag("trafficCar")) return false;
    }
    return true;
}

void TrafficLaneChange::begin(int direction, int targetLane) {
    direction_ = direction;
    target_ = lanes[static_cast<std::size_t>(targetLane)];
    signalLeft_ = signalTime;
    phase_ = Phase::Signalling;
    // The lamps hang on the vehicle's own left and right: turned round, its left is world right.
    const float facing = transform().forward().z >= 0.0f ? 1.0f : -1.0f;
    const bool ownRight = static_cast<float>(direction) * facing > 0.0f;
    if (engine::GameObject* light = gameObject().child(ownRight ? "yellowr" : "yellowl")) {
        lamp_ = light;
        if (auto* blink = light->getComponent<engine::Animation>()) blink->setEnabled(true);
    }
}

void TrafficLaneChange::StopCar() { finish(); }

void TrafficLaneChange::finish() {
    phase_ = Phase::Done;
    if (engine::GameObject* light = lamp_.get()) {
        if (auto* blink = light->getComponent<engine::Animation>()) blink->setEnabled(false);
        if (auto* sprite = light->getComponent<engine::MeshRenderer>()) sprite->setEnabled(false);
    }
}

}  // namespace game
