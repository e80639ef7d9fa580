#pragma once
// A scripted rider for rides that need steering: it tilts for the clearest lane
// as a player would. Header-only, so the benchmarks ride with it too.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "bike/player_bike_control.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "traffic/traffic_car.hpp"

namespace testing_support {

// Steers for the lane whose next vehicle the bike would reach last, moving over only
// through lanes with room alongside. Builds no list, so a frame it steers allocates nothing.
inline void steerClear(const engine::Scene& scene, const game::playerBIKEControl& bike, engine::Input& input) {
    static constexpr std::array<float, 4> kLanes{-18.94f, -9.34f, 3.24f, 12.47f};
    constexpr float kAlongside = 14.0f;  // half a bus and half a bike, with a little room
    const engine::Vec3 p = bike.transform().position();
    const float speed = bike.carSpeed * bike.turnSpeed;
    std::size_t current = 0;
    for (std::size_t l = 0; l < kLanes.size(); ++l) {
        if (std::abs(p.x - kLanes[l]) < std::abs(p.x - kLanes[current])) current = l;
    }
    // Seconds until the bike meets each lane's next vehicle.
    std::array<float, 4> meet{};
    meet.fill(1e9f);
    scene.anyWithTag("trafficCar", [&](engine::GameObject& v) {
        const engine::Vec3 q = v.transform().position();
        const auto* car = v.getComponent<game::trafficCar>();
        const float vz = car ? car->speed * v.transform().forward().z : 0.0f;
        const float gap = q.z - p.z;
        if (gap < -kAlongside) return false;
        for (std::size_t l = 0; l < kLanes.size(); ++l) {
            if (std::abs(q.x - kLanes[l]) > 3.5f) continue;
            if (gap < kAlongside) {
                meet[l] = 0.0f;
            } else if (speed > vz) {
                meet[l] = std::min(meet[l], (gap - kAlongside) / (speed - vz));
            }
        }
        return false;  // every vehicle counts
    });
    std::size_t target = current;
    if (meet[current] < 2.5f) {
        for (std::size_t l = 0; l < kLanes.size(); ++l) {
            bool passable = true;
            for (std::size_t between = std::min(l, current) + 1; between < std::max(l, current); ++between) {
                passable = passable && meet[between] > 0.6f;
            }
            if (passable && meet[l] > meet[target]) target = l;
        }
    }
    input.setAcceleration({std::clamp((kLanes[target] - p.x) / 4.0f, -1.0f, 1.0f), 0.0f, 0.0f});
}

}  // namespace testing_support
