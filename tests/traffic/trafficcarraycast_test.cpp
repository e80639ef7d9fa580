/*
 * Checks the four side sensors of a vehicle, which each cast a ray sideways when armed and report
 * through static flags of the lane changer. A test arms a sensor by setting its own flag, runs a
 * frame and reads the shared flag and the log. A vehicle hit sets the shared flag at once, a miss
 * clears it after a short wait, and a hit on something else leaves it alone. One table describes
 * the four sides, so the same cases run for each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/rigidbody.hpp"
#include "traffic/traffic_fixture.hpp"

using game::raycasttrest;
using game::trafficcarraycast;

namespace {

struct SideRow {
    const char* child;
    // Pointer to the sensor's own request flag, so one test body can arm whichever flag the row
    // names. It is applied to a sensor with .* or ->*.
    bool trafficcarraycast::*arming;
    // The static result flag that belongs to this side; it is shared by all vehicles, not kept per
    // sensor.
    bool* shared;
    float side;  // world x direction of the probe
    const char* freeText;
    const char* takenText;
};

const SideRow kRows[] = {
    {"hornR", &trafficcarraycast::trafraycast, &raycasttrest::trafraycast, +1.0f, "Here is No car right side",
     "Here is car right side"},
    {"hornr", &trafficcarraycast::rightback, &raycasttrest::rightback, +1.0f, "Here is No car right back side",
     "Here is car in Right back Trigger"},
    {"hornL", &trafficcarraycast::left, &raycasttrest::m_left, -1.0f, "Here is NO car Left front Side",
     "Here is car on Left front Side"},
    {"hornl", &trafficcarraycast::leftback, &raycasttrest::leftback, -1.0f, "Here is NO car Left back Side",
     "Here is car on Left back Side"},
};

class SideSensor : public ::testing::TestWithParam<SideRow>, public traffic_testing::TrafficFixture {
protected:
    // The base classes are built before this member, so the engine is ready when the vehicle is
    // made. It stands at x = 0, z = 10.
    SideSensor() : vehicle(laneVehicle(0.0f)) {}

    trafficcarraycast& sensorOf(const SideRow& row) {
        return *vehicle.child(row.child)->getComponent<trafficcarraycast>();
    }
    void arm(const SideRow& row) { sensorOf(row).*row.arming = true; }

    engine::GameObject& vehicle;
};

TEST_P(SideSensor, TakenSideIsReportedInTheSameFrame) {
    const SideRow& row = GetParam();
    // The box covers 4 to 8 on the probed side and z from 7 to 13, so it lies in front of both the
    // front sensor (z = 11.5) and the back one (z = 8.5), which sit 1.5 out.
    blocker(6.0f * row.side);
    frames(2);
    engine::LogCapture log;
    arm(row);
    frames(1);
    EXPECT_TRUE(*row.shared);
    EXPECT_TRUE(log.contains(row.takenText));
    EXPECT_FALSE(sensorOf(row).*row.arming) << "a probe disarms the sensor";
}

TEST_P(SideSensor, FreeSideIsReportedOnlyAfterTheShortWait) {
    const SideRow& row = GetParam();
    *row.shared = true;
    frames(2);
    engine::LogCapture log;
    arm(row);
    frames(1);
    EXPECT_TRUE(log.contains(row.freeText));
    EXPECT_TRUE(*row.shared) << "the clearing routine waits 0.01 s";
    // A default frame lasts 1/60 s, longer than the 0.01 s wait, so one more is enough for the
    // clearing to run.
    frames(1);
    EXPECT_FALSE(*row.shared);
}

TEST_P(SideSensor, HitOnSomethingElseLeavesTheFlagAsItWas) {
    const SideRow& row = GetParam();
    solidBox("wall", "roadsidewalls", {6.0f * row.side, 0.0f, 10.0f}, {1.0f, 4.0f, 40.0f});
    frames(2);
    // Both starting values are needed: false alone would miss a wrong clearing, and true alone a
    // wrong setting.
    for (const bool before : {false, true}) {
        *row.shared = before;
        engine::LogCapture log;
        arm(row);
        // Three frames rather than one, so that a delayed clearing would also have had time to
        // show.
        frames(3);
        EXPECT_EQ(*row.shared, before);
        EXPECT_FALSE(log.contains(row.freeText));
        EXPECT_FALSE(log.contains(row.takenText));
        EXPECT_FALSE(sensorOf(row).*row.arming);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, SideSensor, ::testing::ValuesIn(kRows),
                         [](const auto& tp) { return std::string(tp.param.child); });

class Sensors : public ::testing::Test, public traffic_testing::TrafficFixture {};

TEST_F(Sensors, MissThenHitWithinTheWaitEndsFree) {
    engine::GameObject& v = laneVehicle(0.0f);
    auto& front = *v.child("hornR")->getComponent<trafficcarraycast>();
    frames(2);
    front.trafraycast = true;
    // This probe misses and starts the delayed clearing, which is still pending when the blocker
    // appears.
    frames(1);
    blocker(6.0f);
    // Armed again because the first probe used up the request. The hit sets the flag, then the
    // pending clearing from the frame before resets it.
    front.trafraycast = true;
    frames(1);
    EXPECT_FALSE(raycasttrest::trafraycast) << "the earlier miss clears the flag after the hit set it";
}

TEST_F(Sensors, AllFourProbesRunInOneFrameRightFrontFirst) {
    engine::GameObject& v = laneVehicle(0.0f);
    blocker(6.0f);
    frames(2);
    // All four are armed before the frame runs, so the log order comes from the sensors and not
    // from this loop.
    for (const SideRow& row : kRows) v.child(row.child)->getComponent<trafficcarraycast>()->*row.arming = true;
    engine::LogCapture log;
    frames(1);
    // Only the right side is blocked. The full list is compared, so the extra line ahead of each
    // free left report is part of the expectation.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Here is car right side", "Here is car in Right back Trigger",
                                                     "do stuck", "Here is NO car Left front Side", "do stuck",
                                                     "Here is NO car Left back Side"}));
}

TEST_F(Sensors, VehicleIsRecognisedByTheObjectCarryingTheBody) {
    // The collider sits on an untagged child; the tagged root carries the body.
    engine::GameObject& body = make("truck");
    body.setTag("trafficCar");
    body.transform().setPosition({6.0f, 0.0f, 10.0f});
    auto& rb = body.addComponent<engine::Rigidbody>();
    rb.setUseGravity(false);
    rb.setKinematic(true);
    // solidBox sets a world position, so the cab ends up at x = 6 and not at 12, although its
    // parent is already at 6.
    solidBox("cab", "Untagged", {6.0f, 0.0f, 10.0f}, {4.0f, 2.0f, 6.0f}, &body);
    // And a tagged collider whose body is not a vehicle does not count.
    engine::GameObject& carrier = make("carrier");
    carrier.transform().setPosition({-6.0f, 0.0f, 10.0f});
    auto& rb2 = carrier.addComponent<engine::Rigidbody>();
    rb2.setUseGravity(false);
    rb2.setKinematic(true);
    solidBox("load", "trafficCar", {-6.0f, 0.0f, 10.0f}, {4.0f, 2.0f, 6.0f}, &carrier);

    engine::GameObject& v = laneVehicle(0.0f);
    frames(2);
    v.child("hornR")->getComponent<trafficcarraycast>()->trafraycast = true;
    v.child("hornL")->getComponent<trafficcarraycast>()->left = true;
    engine::LogCapture log;
    frames(1);
    EXPECT_TRUE(raycasttrest::trafraycast);
    EXPECT_FALSE(raycasttrest::m_left);
    // The flag was false to begin with, so the log has to tell the cases apart: neither text
    // appears, which means that the ray hit something it does not count as a vehicle.
    EXPECT_FALSE(log.contains("Here is car on Left front Side"));
    EXPECT_FALSE(log.contains("Here is NO car Left front Side"));
}

TEST_F(Sensors, TurnedVehicleStillProbesWorldRightFromItsRightFrontSensor) {
    // No body of its own, so the ray across it sees only what lies beyond.
    engine::GameObject& v = laneVehicle(0.0f, 10.0f, "oncoming", false);
    v.transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    blocker(-6.0f);  // on the vehicle's own right
    frames(2);
    auto& sensor = *v.child("hornR")->getComponent<trafficcarraycast>();
    ASSERT_LT(sensor.transform().position().x, 0.0f) << "turned round, hornR lies on the world's left";
    // Starts as taken so that the clearing can be seen. The ray runs from x = -1.5 towards
    // positive x, away from the blocker at -6, and so misses; the second frame lets the delayed
    // clearing run.
    raycasttrest::trafraycast = true;
    engine::LogCapture log;
    sensor.trafraycast = true;
    frames(2);
    EXPECT_TRUE(log.contains("Here is No car right side"));
    EXPECT_FALSE(raycasttrest::trafraycast);
}

}  // namespace
