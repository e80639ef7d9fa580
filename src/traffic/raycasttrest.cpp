/*
 * Casts a ray forward while a horn flag is up and makes the vehicle it meets change lanes. A hit
 * leads to push, which marks the vehicle's side sensors, remembers it in currenttransform and
 * starts wait1; that turns its lane and the free sides into request flags. Each frame update
 * settles conflicting requests and starts one routine per raised flag, and the routine steps the
 * vehicle, waits, then places it on the lane centre. The request flags and currenttransform are
 * shared by all these routines, so a change to either affects moves already under way.
 */
#include "traffic/raycasttrest.hpp"

#include <cstdio>
#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/random/random.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/time.hpp"
#include "traffic/dontcross.hpp"
#include "traffic/trafficcarraycast.hpp"

namespace game {
namespace {

struct LaneCentre {
    std::string_view text;
    int lane;
};

// These texts must match the targets in kMoves: a finished move puts the vehicle on its target,
// and laneOf has to recognise that spot before another move can be requested.
constexpr LaneCentre kLanes[] = {{"-18.94", 1}, {"-9.34", 2}, {"3.24", 3}, {"12.47", 4}};

constexpr double kResetFirst = 1.0;
constexpr double kResetPeriod = 10.0;
constexpr double kPusherLifetime = 3.6;
constexpr double kDecisionDelay = 0.2;
constexpr double kHornOffTime = 10.0;
constexpr double kMoveTime = 3.0;

// A hit without a body object counts as no vehicle, so a true result also means bodyObject may be
// dereferenced.
bool isVehicle(const engine::RaycastHit& hit) { return hit.bodyObject && hit.bodyObject->compareTag("trafficCar"); }

trafficcarraycast* sensor(const engine::GameObject& vehicle, std::string_view name) {
    engine::GameObject* child = vehicle.child(name);
    return child ? child->getComponent<trafficcarraycast>() : nullptr;
}

}  // namespace

struct raycasttrest::LaneMove {
    bool raycasttrest::*request;
    engine::Routine (raycasttrest::*routine)();
    std::string_view name;
    double target;
    float step;  // units per second along the vehicle's own x axis
    std::string_view indicator;
    std::string_view text;
    std::string_view announce;  // logged before each new instance; empty for none
    bool heedsRoadEdge;
};

// The order matters: the six routines further down pick their row by index, so a moved row would
// pair a request with another lane's target.
const std::array<raycasttrest::LaneMove, 6> raycasttrest::kMoves{{
    {&raycasttrest::moveleft, &raycasttrest::left, "left", -18.94, -4.0f, "yellowl", "moving left", "", true},
    {&raycasttrest::moveright, &raycasttrest::right, "right", -9.34, 4.0f, "yellowr", "moving right", "", true},
    {&raycasttrest::mover_left, &raycasttrest::left_Mover, "left_Mover", 3.24, -4.0f, "yellowl", "moving left 3.24",
     "", true},
    {&raycasttrest::mover_right, &raycasttrest::right_Mover, "right_Mover", 12.47, 4.0f, "yellowr",
     "moving right 12.47", "", true},
    {&raycasttrest::mover_centerL, &raycasttrest::mover_centerLL, "mover_centerLL", -9.34, -4.0f, "yellowl",
     "moving left 3.24", "new state mover certer to left", false},
    {&raycasttrest::mover_certerR, &raycasttrest::mover_centerRR, "mover_centerRR", 3.24, 4.0f, "yellowr",
     "moving left 3.24", "new state mover certer to right", false},
}};

int raycasttrest::laneOf(float x) {
    // Compared as text, so only a vehicle standing on a centre (to seven
    // digits) is in a lane; one caught between lanes is never moved.
    char text[32];
    // The format drops trailing zeros, so -9.34f gives "-9.34" and lane 2, while -9.4f gives
    // "-9.4" and no lane.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(x));
    for (const LaneCentre& centre : kLanes) {
        if (centre.text == text) return centre.lane;
    }
    return 0;
}

void raycasttrest::start() { invokeRepeating("resettriggerts", kResetFirst, kResetPeriod); }

void raycasttrest::update() {
    // A lane changer always sits under a vehicle or the bike; without a parent it has no role.
    engine::GameObject* parent = gameObject().parent();
    if (!parent) return;
    if (parent->compareTag("trafficCar")) {
        // Raised again each frame because a missed ray lowers it below; a pusher thus keeps
        // looking until trafficAuto switches its object off.
        trafficcarhorns = true;
        startCoroutine("trafficAuto");
    }

    // With no vehicle named, old requests are dropped so they cannot act on the next one. If no
    // object is tagged "empty", this repeats each frame and the ray is not cast.
    if (!currenttransform) {
        statecheckerBoss = false;
        clearRequests();
        currenttransform = findWithTag("empty");
        return;
    }

    if (moveleft) {
        statecheckerBoss = true;
        // Both flags start from lane 2 and pull opposite ways, so one is dropped before the
        // routines start.
        if (mover_certerR) {
            engine::debugLog("both states true");
            const int r = random().range(1, 2);
            engine::debugLog("rand number" + std::to_string(r));
            if (r == 1) {
                mover_certerR = false;
            } else {
                moveleft = false;
            }
        }
    } else if (moveright || mover_left || mover_right || mover_centerL || mover_certerR) {
        statecheckerBoss = true;
    }
    // The same conflict for lane 3, between lane 4 and lane 2.
    if (mover_right && mover_centerL) {
        const int r = random().range(1, 3);
        engine::debugLog("rand number" + std::to_string(r));
        if (r == 1) {
            mover_centerL = false;
        } else {
            mover_right = false;
        }
    }

    if (statecheckerBoss) {
        engine::debugLog("horn off");
        startCoroutine("turnhornoff");
    }

    // A request stays up while its move runs, so a new instance starts each frame and adds one
    // step. At 4 units per second the 9.6 units from lane 2 to lane 1 take about 2.4 s, within the
    // 3 s wait.
    for (const LaneMove& move : kMoves) {
        if (!(this->*move.request)) continue;
        if (!move.announce.empty()) engine::debugLog(move.announce);
        engine().scheduler().startRoutine(*this, std::string(move.name), (this->*move.routine)());
    }

    // Only a miss lowers a horn flag; any hit, even on something that is no vehicle, keeps it up
    // and ends the frame here. A vehicle is therefore pushed at most once per frame.
    if (trafficcarhorns && probeAhead() != Probe::Missed) return;
    trafficcarhorns = false;
    if (carhorns && probeAhead() != Probe::Missed) return;
    carhorns = false;
}

raycasttrest::Probe raycasttrest::probeAhead() {
    const auto hit = service<engine::PhysicsWorld>().raycast(transform().position(), engine::kForward, target_hieght);
    if (!hit) return Probe::Missed;
    if (!isVehicle(*hit)) return Probe::Other;
    push(*hit->bodyObject);
    return Probe::Vehicle;
}

void raycasttrest::push(engine::GameObject& vehicle) {
    trafficcarraycast* rightFront = sensor(vehicle, "hornR");
    trafficcarraycast* rightBack = sensor(vehicle, "hornr");
    trafficcarraycast* leftFront = sensor(vehicle, "hornL");
    trafficcarraycast* leftBack = sensor(vehicle, "hornl");
    // A vehicle that cannot look to its sides is never pushed.
    if (!rightFront || !rightBack || !leftFront || !leftBack) return;
    // Written only after all four sensors were found, so a vehicle is not left half marked.
    rightFront->trafraycast = true;
    rightBack->rightback = true;
    leftFront->left = true;
    leftBack->leftback = true;

    // Set before wait1 starts, since that routine reads it after its delay; moves still running
    // switch to this vehicle too.
    currenttransform = vehicle;

    // A side is free only when its front and back flags are both down. With just trafraycast up,
    // the right side becomes fully blocked, while a free left side still starts wait1.
    if (!trafraycast && !rightback) {
        startCoroutine("wait1");
    } else {
        engine::debugLog("both right front and right back trigger are not false ");
        trafraycast = true;
        rightback = true;
    }
    if (!m_left && !leftback) {
        startCoroutine("wait1");
    } else {
        engine::debugLog("both left front and left back trigger are not false ");
        m_left = true;
        leftback = true;
    }
    engine::debugLog("car horn");
}

void raycasttrest::carhorn() { carhorns = true; }

// Stops a move from taking further steps, but instances already waiting still place the vehicle on
// their target. The side flags are left alone.
void raycasttrest::resettriggerts() {
    engine::debugLog("all triggers reset");
    statecheckerBoss = false;
    clearRequests();
}

void raycasttrest::clearRequests() {
    for (const LaneMove& move : kMoves) this->*move.request = false;
}

engine::Routine raycasttrest::trafficAuto() {
    co_await engine::wait(kPusherLifetime);
    gameObject().setActive(false);
}

engine::Routine raycasttrest::turnhornoff() {
    carhorns = false;
    co_await engine::wait(kHornOffTime);
    stopCoroutine("turnhornoff");
    statecheckerBoss = false;
}

engine::Routine raycasttrest::wait1() {
    co_await engine::wait(kDecisionDelay);
    engine::GameObject* vehicle = currenttransform.get();
    // The vehicle may have gone during the delay.
    if (!vehicle) co_return;
    const int lane = laneOf(vehicle->transform().position().x);
    const bool leftFree = !m_left && !leftback;
    const bool rightFree = !trafraycast && !rightback;
    // Lane and side flags are read after the delay, not at the push. Lane 3 with both sides free
    // raises mover_right and mover_centerL, and update keeps one; lane 0 raises nothing.
    if (leftFree && lane == 2) moveleft = true;
    if (rightFree && lane == 1) moveright = true;
    if (rightFree && lane == 3) mover_right = true;
    if (leftFree && lane == 4) mover_left = true;
    if (leftFree) {
        engine::debugLog("hahaha");
        if (lane == 3) mover_centerL = true;
    }
    if (rightFree && lane == 2) mover_certerR = true;
}

engine::Routine raycasttrest::left() { return shift(kMoves[0]); }
engine::Routine raycasttrest::right() { return shift(kMoves[1]); }
engine::Routine raycasttrest::left_Mover() { return shift(kMoves[2]); }
engine::Routine raycasttrest::right_Mover() { return shift(kMoves[3]); }
engine::Routine raycasttrest::mover_centerLL() { return shift(kMoves[4]); }
engine::Routine raycasttrest::mover_centerRR() { return shift(kMoves[5]); }

engine::Routine raycasttrest::shift(const LaneMove& move) {
    // Leaves the request raised, so update tries again each frame until the edge flag clears or
    // the requests are reset.
    if (move.heedsRoadEdge && dontcross::dontcros) co_return;

    // Held as references and looked up again after the wait, because the vehicle and its light can
    // disappear meanwhile.
    engine::Ref<engine::GameObject> indicator;
    engine::Ref<engine::Animation> blink;
    if (engine::GameObject* vehicle = currenttransform.get()) {
        if (engine::GameObject* light = vehicle->child(move.indicator)) {
            indicator = light;
            blink = light->getComponent<engine::Animation>();
        }
        // Compared at double precision, so a vehicle put on a centre by the
        // float placement may still count as short of it.
        const double x = vehicle->transform().position().x;
        // A negative step moves left while x is not yet below the target, a positive one mirrors
        // that; the overshoot is at most one step and the placement below removes it.
        if (move.step < 0.0f ? x >= move.target : x <= move.target) {
            if (engine::Animation* a = blink.get()) a->setEnabled(true);
            vehicle->transform().translate(engine::Vec3{move.step * time().deltaTime(), 0.0f, 0.0f},
                                           engine::Space::Self);
            engine::debugLog(move.text);
        }
    }

    co_await engine::wait(kMoveTime);

    // Whatever is named now gets placed, even a vehicle pushed since.
    if (engine::GameObject* vehicle = currenttransform.get()) {
        engine::Vec3 p = vehicle->transform().position();
        p.x = static_cast<float>(move.target);
        vehicle->transform().setPosition(p);
    }
    // Ends the stepping: update starts no further instance for this move.
    this->*move.request = false;
    if (engine::Animation* a = blink.get()) a->setEnabled(false);
    if (engine::GameObject* light = indicator.get()) {
        if (auto* sprite = light->getComponent<engine::MeshRenderer>()) sprite->setEnabled(false);
    }
}

}  // namespace game
