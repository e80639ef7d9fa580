#pragma once
// Every value the ride scene sets on its objects, in one place: bike, pedals,
// cameras, traffic, road, pickups, courses and the look of the world.
//
// Speeds: the bike moves forward at carSpeed * turnSpeed units per second.
// With turnSpeed 22 (the free bike) it idles near 55 u/s, reaches 132 u/s at the
// first throttle cap (6) and 264 u/s at the last (12). Traffic drives at 25 … 46
// u/s, always slower than an idling bike, so the bike keeps catching up. On the
// free bike a rider holding the throttle from z = 0 needs about 65 s for level 7
// (distance 40, 85 s), 93 s for level 8 (60, 150 s), 105 s for level 13 (70,
// 150 s) and 116 s for level 15 (80, 220 s).

#include <array>

#include "content/models.hpp"
#include "platform/core/math.hpp"

namespace content::ride_tuning {

// ---- Bikes ---------------------------------------------------------------
// Each bike's own values: turnSpeed scales its whole motion (forward and
// sideways), the throttle adds throttleStep to carSpeed each frame up to
// carmaxspeed, and shows a speed up to carmaxsp. The ride raises the throttle's
// caps to 8, 10 and 12 (170, 200, 250) with distance but never lowers them.
struct BikeTune {
    float turnSpeed;
    float throttleStep;
    int carmaxspeed;
    int carmaxsp;
};
inline constexpr float kStartCarSpeed = 2.5f;  // the idle floor of the pedals
inline constexpr float kStartShownSpeed = 40.0f;
// Slots 0 … 7 of the garage, then the police bike. Each dearer bike is no worse
// than the one before it at top speed, acceleration and handling, and better at
// one at least (see bikeStats); the free bike keeps the design's values, so every
// level is still won on it.
inline constexpr std::array<BikeTune, 9> kBikes{{
    {22.0f, 0.050f, 6, 150},   // scooter, free
    {23.0f, 0.050f, 6, 150},   // sport: quicker sideways, and so faster
    {23.0f, 0.060f, 7, 165},   // naked: a higher top
    {23.0f, 0.065f, 8, 175},   // chopper: higher again, and quicker to it
    {24.0f, 0.065f, 8, 175},   // dirt: the quickest sideways so far
    {24.0f, 0.075f, 9, 185},   // tourer
    {24.0f, 0.085f, 11, 205},  // superbike: the top speed
    {25.0f, 0.090f, 12, 215},  // cafe racer: the best at everything
    {24.0f, 0.075f, 9, 185},   // police, as the tourer
}};

// Seconds the shown speed takes from 40 to the bike's top on the throttle, frame
// by frame at 60 a second as the throttle climbs it (by carSpeed / 10 a frame).
constexpr float secondsToTop(const BikeTune& b) {
    float carSpeed = kStartCarSpeed;
    float shown = kStartShownSpeed;
    int frames = 0;
    while (shown < static_cast<float>(b.carmaxsp) && frames < 100000) {
        shown += carSpeed / 10.0f;
        if (carSpeed < static_cast<float>(b.carmaxspeed)) carSpeed += b.throttleStep;
        ++frames;
    }
    return static_cast<float>(frames) / 60.0f;
}

// What a bike's values mean on the road at the start of a ride, before the ride
// raises the caps: the bigger each is, the better the bike.
struct BikeStats {
    float topSpeed;      // forward speed at its own cap, world units a second
    float acceleration;  // shown speed gained a second on the way from 40 to its top
    float handling;      // sideways speed at full tilt: 70 * tilt * physics step (0.02 s) * turnSpeed
};
constexpr BikeStats bikeStats(const BikeTune& b) {
    return {static_cast<float>(b.carmaxspeed) * b.turnSpeed,
            (static_cast<float>(b.carmaxsp) - kStartShownSpeed) / secondsToTop(b), 1.4f * b.turnSpeed};
}

inline constexpr float kStartWheelSpeed = 360.0f;               // degrees per second
inline constexpr float kTilt = 0.08f;                           // yaw and camera roll per unit of sideways speed
// The bike may ride 1.55 beyond an outer lane's centre and no further: there
// its whole width still lies inside the narrowest vehicle of that lane (a car,
// 4.5 wide), so the road has no shoulder where traffic cannot reach.
inline constexpr std::array<float, 2> kLimits{-20.5f, 14.0f};
inline constexpr engine::Vec3 kBikeStart{3.24f, 0.0f, 0.0f};    // lane 3, where distance reads 4
inline constexpr engine::Vec3 kNitrousLean{-8.0f, 0.0f, 0.0f};  // Back_RotationTarget, Euler degrees
inline constexpr float kBikeMass = 1.0f;
inline constexpr float kEngineIdleVolume = 0.25f;
inline constexpr float kSirenVolume = 0.3f;
inline constexpr float kHornReach = 140.0f;   // the horn's lane changer looks this far ahead
inline constexpr float kHornRayAhead = 3.0f;  // starts just in front of the bike's collider

// ---- Cameras -------------------------------------------------------------
inline constexpr float kCamDistance = 12.0f;
inline constexpr float kCamHeight = 5.0f;
inline constexpr float kCamRotationDamping = 3.0f;
inline constexpr float kCamHeightDamping = 2.0f;
inline constexpr float kCamFov = 60.0f;
inline constexpr float kCamPitch = 8.0f;   // looks slightly down the road
inline constexpr float kCamFar = 1500.0f;  // traffic 530 ahead is well inside
inline constexpr float kViewDepth = 1.0f;  // side views draw over the main view
inline constexpr float kCrashDepth = 2.0f;
// The crash view frames the bike and the vehicle it hit; the tumble's push swings
// it round, its drag stops it, and it looks through a narrow lens.
inline constexpr engine::Vec3 kCrashViewAim{0.0f, 0.8f, 3.0f};
inline constexpr float kCrashViewDrag = 4.0f;
inline constexpr float kCrashViewFov = 36.0f;

// ---- Fog: traffic appears out of the haze well before the bike reaches it.
inline constexpr float kFogStart = 300.0f;
inline constexpr float kFogEnd = 1300.0f;

// ---- Road ----------------------------------------------------------------
inline constexpr float kBlockLength = 600.0f;
inline constexpr int kBlockCount = 3;
inline constexpr float kBlockDistance = kBlockLength * kBlockCount;  // the blocks leapfrog by all of them
inline constexpr float kFirstBlockZ = -200.0f;                       // centre of the first block
inline constexpr float kBlockTriggerInset = 40.0f;                   // the trigger sits this far into its block
// Roadside wall volumes (1.6 wide), reached at the limits by every bike (1.2 wide or more).
inline constexpr float kWallLeftX = kLimits[0] - 1.3f;
inline constexpr float kWallRightX = kLimits[1] + 1.3f;
// Road-edge volumes (1 wide) just outside the widest vehicle (5.5) of an outer lane.
inline constexpr float kEdgeLeftX = -18.94f - 3.3f;
inline constexpr float kEdgeRightX = 12.47f + 3.3f;
inline constexpr float kRoadTriggerWidth = 60.0f;
inline constexpr std::array<float, 4> kLanes{-18.94f, -9.34f, 3.24f, 12.47f};
// The spawners never draw the last entry, so a fifth one lets every lane carry
// traffic: one-way traffic in all four, and two lanes each way on the two-way road.
inline constexpr std::array<float, 5> kTrafficPositions{kLanes[0], kLanes[1], kLanes[2], kLanes[3], kLanes[3]};

// ---- Scenery -------------------------------------------------------------
inline constexpr float kSceneryPeriod = 600.0f;  // scenery snaps to this grid as the bike moves
inline constexpr float kGroundWidth = 700.0f;
inline constexpr float kGroundLength = 3000.0f;
inline constexpr float kWaterWidth = 2400.0f;
inline constexpr double kTreeFirst = 0.5;  // generateSideTress timer
inline constexpr double kTreePeriod = 1.5;

// ---- Traffic -------------------------------------------------------------
inline constexpr float kCarSpeedBase = 40.0f;
inline constexpr float kVanSpeed = 35.0f;
inline constexpr float kTruckSpeed = 29.0f;
inline constexpr float kBusSpeed = 26.0f;
inline constexpr float kCloseCallMargin = 5.0f;  // volume this much wider than the vehicle
inline constexpr float kCloseCallLength = 2.0f;  // and this much longer
inline constexpr float kPusherReach = 60.0f;     // a pusher's ray, ahead of its vehicle
inline constexpr float kSensorGap = 0.4f;        // side sensors just outside the body

// ---- Pickups -------------------------------------------------------------
inline constexpr int kCoinsPerGroup = 5;
inline constexpr float kCoinSpacing = 8.0f;

// ---- Ride ----------------------------------------------------------------
inline constexpr int kTimeTrialSeconds = 90;  // timerCount outside the levels
inline constexpr float kCourseMax = 300.0f;   // the course slider's range
inline constexpr int kOpposite = 0;


// The fleet: one row per traffic template, 1 … 18 (entry 0 is never drawn); 1 … 10
// also come towards the bike.
// Ten of the drivers change lane once as the bike comes up to them, each at its
// own time before the bike would reach it, so the strips between the lanes are
// never safe for long: a change that starts early has the vehicle on its new lane
// when the bike arrives, one that starts late has it still crossing the strip.
struct VehicleRow {
    VehicleKind kind;
    int variant;
    float speed;  // units per second along the vehicle's own forward axis
    bool pusher;  // carries a lane changer that nudges the traffic ahead aside
    int changeSide;    // the side it prefers to change lane to (-1 left, +1 right), 0: keeps its lane
    float changeAt;    // seconds before the bike would reach it that it decides
};
inline constexpr std::array<VehicleRow, 19> kFleet{{
    {VehicleKind::Car, 0, 0.0f, false, 0, 0.0f},  // unused
    {VehicleKind::Car, 0, kCarSpeedBase, false, 1, 1.7f},
    {VehicleKind::Car, 1, kCarSpeedBase + 3.0f, false, 0, 0.0f},
    {VehicleKind::Car, 2, kCarSpeedBase - 2.0f, false, 1, 2.9f},
    {VehicleKind::Car, 3, kCarSpeedBase + 6.0f, true, 0, 0.0f},
    {VehicleKind::Van, 0, kVanSpeed, false, -1, 2.0f},
    {VehicleKind::Van, 1, kVanSpeed - 1.0f, false, 0, 0.0f},
    {VehicleKind::Van, 2, kVanSpeed + 1.0f, false, 1, 2.3f},
    {VehicleKind::Van, 3, kVanSpeed, false, 0, 0.0f},
    {VehicleKind::Car, 1, kCarSpeedBase + 1.0f, false, -1, 3.2f},
    {VehicleKind::Car, 3, kCarSpeedBase - 1.0f, false, 1, 2.0f},
    {VehicleKind::Truck, 0, kTruckSpeed, false, 0, 0.0f},
    {VehicleKind::Truck, 1, kTruckSpeed + 1.0f, false, 1, 3.5f},
    {VehicleKind::Truck, 2, kTruckSpeed - 1.0f, false, -1, 3.0f},
    {VehicleKind::Truck, 3, kTruckSpeed, false, 0, 0.0f},
    {VehicleKind::Bus, 0, kBusSpeed, false, 0, 0.0f},
    {VehicleKind::Bus, 1, kBusSpeed + 1.0f, false, -1, 2.6f},
    {VehicleKind::Car, 0, kCarSpeedBase + 4.0f, true, 0, 0.0f},
    {VehicleKind::Van, 2, kVanSpeed + 2.0f, true, -1, 1.4f},
}};
inline constexpr float kLaneChangeSignal = 0.5f;  // seconds of blinking before a lane change
inline constexpr float kLaneChangeSpeed = 4.0f;   // sideways, as the lane changer's moves

}  // namespace content::ride_tuning
