/*
 * Answers, for a traffic vehicle, whether another vehicle stands beside it. Each frame update
 * walks a table of four checks, casts a ray for the armed ones and disarms them. A taken side is
 * written at once to a static flag of raycasttrest, a free side by a coroutine that clears the
 * flag a moment later. The flags are shared by all sensors, so the latest write stands.
 */
#include "traffic/trafficcarraycast.hpp"

#include <array>
#include <string_view>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "traffic/raycasttrest.hpp"

namespace game {
namespace {

constexpr float kSideRayLength = 10.0f;
constexpr double kFreeReportDelay = 0.01;

// One row ties an arming member to the shared flag it answers into. clearingRoutine must be a name
// in the class's method table, and that routine must clear the flag that shared points to.
struct SideCheck {
    bool trafficcarraycast::*arming;
    bool* shared;
    float direction;  // along the world x axis
    bool logsStuck;
    std::string_view freeText;
    std::string_view clearingRoutine;
    std::string_view takenText;
};

// In the order the checks run each frame.
const std::array<SideCheck, 4> kChecks{{
    {&trafficcarraycast::trafraycast, &raycasttrest::trafraycast, +1.0f, false, "Here is No car right side", "rightf",
     "Here is car right side"},
    {&trafficcarraycast::rightback, &raycasttrest::rightback, +1.0f, false, "Here is No car right back side", "rightb",
     "Here is car in Right back Trigger"},
    {&trafficcarraycast::left, &raycasttrest::m_left, -1.0f, true, "Here is NO car Left front Side", "leftside",
     "Here is car on Left front Side"},
    {&trafficcarraycast::leftback, &raycasttrest::leftback, -1.0f, true, "Here is NO car Left back Side", "leftb",
     "Here is car on Left back Side"},
}};

}  // namespace

void trafficcarraycast::update() {
    for (const SideCheck& check : kChecks) {
        if (!(this->*check.arming)) continue;
        if (check.logsStuck) engine::debugLog("do stuck");
        // World x, not the vehicle's own sideways axis: an oncoming vehicle probes the same sides.
        const auto hit = service<engine::PhysicsWorld>().raycast(
            transform().position(), engine::Vec3{check.direction, 0.0f, 0.0f}, kSideRayLength);
        // On a miss the shared flag keeps its old value until the routine has waited 0.01 seconds.
        if (!hit) {
            engine::debugLog(check.freeText);
            startCoroutine(check.clearingRoutine);
        } else if (hit->bodyObject && hit->bodyObject->compareTag("trafficCar")) {
            engine::debugLog(check.takenText);
            *check.shared = true;
        }
        // Disarmed whatever the ray met, so one arming gives one ray.
        this->*check.arming = false;
    }
}

engine::Routine trafficcarraycast::rightf() {
    co_await engine::wait(kFreeReportDelay);
    raycasttrest::trafraycast = false;
}

engine::Routine trafficcarraycast::rightb() {
    co_await engine::wait(kFreeReportDelay);
    raycasttrest::rightback = false;
}

engine::Routine trafficcarraycast::leftside() {
    co_await engine::wait(kFreeReportDelay);
    raycasttrest::m_left = false;
}

engine::Routine trafficcarraycast::leftb() {
    co_await engine::wait(kFreeReportDelay);
    raycasttrest::leftback = false;
}

}  // namespace game
