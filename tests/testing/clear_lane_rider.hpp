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
#include "traffic/traffic_lane_change.hpp"

namespace testing_support {

// Steers for the path (a lane centre, moved over by `offset`) whose next vehicle
// the bike would reach last, crossing only strips nothing sweeps. A vehicle blocks
// every path its body reaches into while the bike goes by it; one that signals or
// changes lane blocks every path it will sweep, as a player watching the
// indicators would see. An offset of about 4.8 rides along the lane lines, where
// vehicles in the next lane pass close enough for close calls.
// Returns whether to brake: when every path it can reach is about to be blocked,
// down to a little above the traffic's speed.
// Builds no list, so a frame it steers allocates nothing.
inline bool steerClear(const engine::Scene& scene, const game::playerBIKEControl& bike, engine::Input& input,
                       float offset = 0.0f) {
    static constexpr std::array<float, 4> kLanes{-18.94f, -9.34f, 3.24f, 12.47f};
    constexpr float kAlongside = 14.0f;  // half a bus and half a bike, with a little room
    constexpr float kReach = 3.5f;       // half the widest vehicle and half a bike, with a little room
    std::array<float, 4> paths{};
    for (std::size_t l = 0; l < kLanes.size(); ++l) {
        // Along the lane line towards the middle of the road, so the outer lanes have one too.
        const float towards = l < 2 ? 1.0f : -1.0f;
        paths[l] = kLanes[l] + towards * offset;
    }
    const engine::Vec3 p = bike.transform().position();
    const float speed = bike.carSpeed * bike.turnSpeed;
    std::size_t current = 0;
    for (std::size_t l = 0; l < paths.size(); ++l) {
        if (std::abs(p.x - paths[l]) < std::abs(p.x - paths[current])) current = l;
    }
    // When the bike reaches a vehicle, the x range the vehicle sweeps while the bike
    // goes by it, and in how many seconds.
    struct Pass {
        float in;
        float lo;
        float hi;
        float nowX;
        float leftX;  // where it is once the bike has gone by
    };
    const auto passOf = [&](const engine::GameObject& v, Pass& pass) {
        const engine::Vec3 q = v.transform().position();
        const auto* car = v.getComponent<game::trafficCar>();
        const float vz = car ? car->speed * v.transform().forward().z : 0.0f;
        const float gap = q.z - p.z;
        if (gap < -kAlongside) return false;
        const float closing = speed - vz;
        if (gap >= kAlongside && closing <= 0.0f) return false;
        pass.in = gap < kAlongside ? 0.0f : (gap - kAlongside) / closing;
        const auto* change = v.getComponent<game::TrafficLaneChange>();
        const float from = change ? change->xAfter(pass.in) : q.x;
        const float to = change && closing > 0.0f ? change->xAfter((gap + kAlongside) / closing) : from;
        pass.nowX = q.x;
        pass.leftX = to;
        // Alongside, where it is now counts too.
        const float nowX = gap < kAlongside ? q.x : from;
        pass.lo = std::min({from, to, nowX}) - kReach;
        pass.hi = std::max({from, to, nowX}) + kReach;
        return true;
    };
    // Seconds until the bike meets each path's next vehicle.
    std::array<float, 4> meet{};
    meet.fill(1e9f);
    scene.anyWithTag("trafficCar", [&](engine::GameObject& v) {
        Pass pass{};
        if (!passOf(v, pass)) return false;
        for (std::size_t l = 0; l < paths.size(); ++l) {
            if (pass.lo <= paths[l] && paths[l] <= pass.hi) meet[l] = std::min(meet[l], pass.in);
        }
        return false;  // every vehicle counts
    });
    // Crossing to a path is safe when nothing alongside, or reached within half a
    // second, sweeps the strip the bike crosses (what is in its own path it leaves).
    const auto stripClear = [&](float to) {
        const float lo = std::min(p.x, to);
        const float hi = std::max(p.x, to);
        bool clear = true;
        scene.anyWithTag("trafficCar", [&](engine::GameObject& v) {
            Pass pass{};
            if (!passOf(v, pass) || pass.in > 0.5f) return false;
            const bool inOwnPath = std::abs(pass.nowX - p.x) <= kReach && std::abs(pass.leftX - p.x) <= kReach;
            if (!inOwnPath && pass.hi >= lo && pass.lo <= hi) clear = false;
            return !clear;
        });
        return clear;
    };
    std::size_t target = current;
    if (meet[current] < 3.0f) {
        for (std::size_t l = 0; l < paths.size(); ++l) {
            if (l == current || meet[l] <= meet[target]) continue;
            bool passable = true;
            for (std::size_t between = std::min(l, current) + 1; between < std::max(l, current); ++between) {
                passable = passable && meet[between] > 0.6f;
            }
            if (passable && stripClear(paths[l])) target = l;
        }
    }
    input.setAcceleration({std::clamp((paths[target] - p.x) / 4.0f, -1.0f, 1.0f), 0.0f, 0.0f});
    // Never below the traffic's own speed, or the vehicles behind catch up.
    return meet[target] < 0.7f && bike.carSpeed > 3.0f;
}

}  // namespace testing_support
