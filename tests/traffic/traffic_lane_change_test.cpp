#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "traffic/traffic_fixture.hpp"
#include "traffic/traffic_lane_change.hpp"

using game::playerBIKEControl;
using game::TrafficLaneChange;
using traffic_testing::kLaneX;

namespace {

// Stands in for the bike: rides up the road at a fixed speed in one lane.
class BikeStandIn final : public engine::Behaviour<BikeStandIn> {
public:
    float speed = 100.0f;
    void fixedUpdate() override { playerBIKEControl::thisPosition.z += speed * time().deltaTime(); }
    std::string_view className() const override { return "BikeStandIn"; }
};

// TrafficFixture is no gtest class itself, so TEST_F and TEST_P get their Test base here.
class LaneChange : public ::testing::Test, public traffic_testing::TrafficFixture {
protected:
    // A side of -1 prefers the lane at lower x and 1 the one at higher x, whichever way the
    // vehicle faces.
    TrafficLaneChange& driver(engine::GameObject& v, int side) {
        auto& d = v.addComponent<TrafficLaneChange>();
        d.side = side;
        d.wakeSeconds = 2.0f;
        return d;
    }
    void bikeAt(float x, float z, float speed = 100.0f) {
        playerBIKEControl::thisPosition = {x, 0.0f, z};
        make("bike").addComponent<BikeStandIn>().speed = speed;
    }
    // The lamp must be a child made by laneVehicle, which starts both animations disabled, so
    // enabled means the lane changer turned it on.
    static bool blinking(engine::GameObject& v, const char* lamp) {
        return v.child(lamp)->getComponent<engine::Animation>()->enabled();
    }
};

// A vehicle expected to stay has endX equal to x and a null lamp; an empty blockerX leaves the
// neighbour lanes free.
struct Case {
    const char* name;
    float x;
    int side;
    float bikeX;
    std::optional<float> blockerX;
    bool turnedRound;
    float endX;
    const char* lamp;  // on the vehicle's own side it turns to
};
// gtest finds this by argument lookup and prints the name in a failure instead of the raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LaneChangeTo : public LaneChange, public ::testing::WithParamInterface<Case> {};

TEST_P(LaneChangeTo, GoesToTheNeighbourLaneItMayAndSignalsOnThatSide) {
    const Case& c = GetParam();
    bikeAt(c.bikeX, 0.0f);
    engine::GameObject& v = laneVehicle(c.x, 250.0f);
    if (c.turnedRound) v.transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    if (c.blockerX) blocker(*c.blockerX, 250.0f);
    driver(v, c.side);
    // The bike closes at 100 a second: it would reach the vehicle within 2 s after 0.5 s.
    seconds(0.7);
    if (c.lamp) {
        EXPECT_TRUE(blinking(v, c.lamp));
    }
    EXPECT_FLOAT_EQ(v.transform().position().x, c.x) << "still signalling";
    // Enough for the widest move: lane 2 to 3 is 12.58 units, about 3.1 s at 4 a second, after the
    // signalling.
    seconds(4.0);
    EXPECT_FLOAT_EQ(v.transform().position().x, c.endX);
    for (const char* lamp : {"yellowl", "yellowr"}) EXPECT_FALSE(blinking(v, lamp)) << lamp;
    if (c.lamp) {
        EXPECT_FALSE(v.child(c.lamp)->getComponent<engine::MeshRenderer>()->enabled());
    }
}

// In NeverIntoTheBikesLane the bike is at -14.94, 4 from lane 1 but 5.6 from lane 2, so lane 1
// counts as its lane. The names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaneChangeTo,
    ::testing::Values(Case{"PreferredSide", kLaneX[2], -1, kLaneX[3], {}, false, kLaneX[1], "yellowl"},
                      Case{"NeverIntoTheBikesLane", kLaneX[2], -1, kLaneX[1] + 4.0f, {}, false, kLaneX[3], "yellowr"},
                      Case{"OuterLaneTurnsInwards", kLaneX[1], -1, kLaneX[3], {}, false, kLaneX[2], "yellowr"},
                      Case{"TakenLaneIsNotEntered", kLaneX[2], 1, kLaneX[1], kLaneX[3], false, kLaneX[2], nullptr},
                      Case{"TakenSideSendsItTheOtherWay", kLaneX[2], 1, kLaneX[4], kLaneX[3], false, kLaneX[1],
                           "yellowl"},
                      Case{"BetweenLanesItKeepsItsLine", kLaneX[2] + 0.5f, -1, kLaneX[4], {}, false,
                           kLaneX[2] + 0.5f, nullptr},
                      Case{"TurnedRoundWorldRightIsItsLeft", kLaneX[1], 1, kLaneX[4], {}, true, kLaneX[2],
                           "yellowl"}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

TEST_F(LaneChange, WaitsUntilTheBikeIsDueThenSignalsAndDriftsAtItsOwnPace) {
    bikeAt(kLaneX[3], 0.0f, 50.0f);
    engine::GameObject& v = laneVehicle(kLaneX[2], 150.0f);
    TrafficLaneChange& d = driver(v, -1);
    // Due within 2 s once the gap is 100: after 1 s at 50 a second.
    seconds(0.9);
    // At 0.9 s the gap is 105, or 2.1 s away; at 1.1 s it is 95, or 1.9 s.
    EXPECT_EQ(d.phase(), TrafficLaneChange::Phase::Waiting);
    seconds(0.2);
    EXPECT_EQ(d.phase(), TrafficLaneChange::Phase::Signalling);
    EXPECT_FLOAT_EQ(d.target(), kLaneX[1]);
    seconds(0.5);
    EXPECT_EQ(d.phase(), TrafficLaneChange::Phase::Moving);
    const float x = v.transform().position().x;
    EXPECT_NEAR(d.xAfter(1.0f), x - 4.0f, 1e-3f);
    seconds(1.0);
    // One frame at 60 fps moves it about 0.07, which the tolerance covers.
    EXPECT_NEAR(v.transform().position().x, x - 4.0f, 0.1f);
    seconds(2.0);
    EXPECT_EQ(d.phase(), TrafficLaneChange::Phase::Done);
    EXPECT_FLOAT_EQ(v.transform().position().x, kLaneX[1]);
}

TEST_F(LaneChange, AStoppedVehicleDriftsNoFurther) {
    bikeAt(kLaneX[3], 0.0f);
    engine::GameObject& v = laneVehicle(kLaneX[2], 250.0f);
    TrafficLaneChange& d = driver(v, -1);
    seconds(1.5);
    // Without this, a vehicle that had never started to drift would pass the checks below.
    ASSERT_EQ(d.phase(), TrafficLaneChange::Phase::Moving);
    v.sendMessage("StopCar");
    const float x = v.transform().position().x;
    seconds(1.0);
    EXPECT_FLOAT_EQ(v.transform().position().x, x);
    EXPECT_FALSE(blinking(v, "yellowl"));
}

}  // namespace
