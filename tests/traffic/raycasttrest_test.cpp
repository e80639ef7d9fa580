/*
 * Drives lane changes from a horn press to the final placement, and checks which vehicles move,
 * which way and when. A typical test sets up a placeholder, a lane vehicle and a horn rig, lets
 * the reset 1 s after start go by, then raises the shared carhorns flag and steps frames. The ray
 * meets the vehicle, sensors check the neighbouring lanes, a delayed decision leaves a request
 * flag set, and the move shifts x until it is placed on the target. Request flags belong to one
 * changer, while the horn and side flags are static and shared. Results are read from positions,
 * flags, the log and the scheduler.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/random/random.hpp"
#include "platform/time/time.hpp"
#include "traffic/traffic_fixture.hpp"

using game::raycasttrest;
using traffic_testing::kLaneX;

namespace {

class LaneChanger : public ::testing::Test, public traffic_testing::TrafficFixture {};

TEST_F(LaneChanger, LaneIsRecognisedOnlyExactlyOnItsCentre) {
    struct Case {
        float x;
        int lane;
    };
    for (const Case& c : {Case{-18.94f, 1}, Case{-9.34f, 2}, Case{3.24f, 3}, Case{12.47f, 4},
                          Case{-9.339f, 0}, Case{-9.341f, 0}, Case{3.241f, 0}, Case{12.4701f, 0},
                          Case{3.240001f, 0}, Case{-9.340001f, 0}, Case{0.0f, 0},
                          // Seven digits cannot tell the neighbouring float from the centre.
                          Case{std::nextafter(3.24f, 4.0f), 3}}) {
        EXPECT_EQ(raycasttrest::laneOf(c.x), c.lane) << c.x;
    }
}

// A vehicle standing on a move's own target, where a float placement put it:
// x is compared with the decimal target at double precision, so only the moves
// whose target lies beyond the float still shift it.
TEST_F(LaneChanger, MoveComparesAtDoublePrecisionWithTheDecimalTarget) {
    struct Case {
        bool raycasttrest::*request;
        int lane;
        bool shifts;
    };
    // The float for -9.34 lies slightly below the decimal, so a move to the right still finds the
    // vehicle short of lane 2, while one to the left finds it already there. The float for 3.24
    // lies slightly above, which gives lane 3 the opposite pattern.
    for (const Case& c : {Case{&raycasttrest::moveleft, 1, false}, Case{&raycasttrest::moveright, 2, true},
                          Case{&raycasttrest::mover_left, 3, true}, Case{&raycasttrest::mover_right, 4, false},
                          Case{&raycasttrest::mover_centerL, 2, false}, Case{&raycasttrest::mover_certerR, 3, false}}) {
        SCOPED_TRACE(c.lane);
        engine::GameObject& v = laneVehicle(kLaneX[c.lane], 10.0f);
        // The rig stands far off at x 500, so the vehicle is named and the request set by hand;
        // this runs the move without the horn, sensors or decision.
        raycasttrest& changer = hornRig(500.0f);
        changer.currenttransform = v;
        changer.*c.request = true;
        frames(1);
        EXPECT_EQ(x(v) != kLaneX[c.lane], c.shifts);
        // Lanes 2 and 3 come up twice in the table, so each case removes its vehicle and the whole
        // rig, from the parent down, before the next one.
        scene().destroy(v);
        scene().destroy(*changer.gameObject().parent());
        frames(1);
    }
}

// One lane change driven end to end: the horn meets the vehicle, its sensors
// probe, the decision falls 0.2 s later and the move runs.
struct MoveCase {
    // Names the test case; the move itself is identified by the request flag below.
    const char* routine;
    int from;
    int to;
    int blockedLane;  // a vehicle beside it on the side it must not take; 0 for none
    bool raycasttrest::*request;
    // Log text expected when the move runs. Three of the moves share "moving left 3.24", so it
    // does not tell them apart.
    const char* text;
    double fps;
};

class LaneMove : public ::testing::TestWithParam<MoveCase>, public traffic_testing::TrafficFixture {};

TEST_P(LaneMove, ArrivesExactlyOnTheTargetThreeSecondsAfterTheMoveBegan) {
    const MoveCase& c = GetParam();
    const double fps = c.fps;
    placeholder();
    engine::GameObject& v = laneVehicle(kLaneX[c.from]);
    if (c.blockedLane != 0) blocker(kLaneX[c.blockedLane]);
    raycasttrest& changer = hornRig(kLaneX[c.from]);
    // Lane numbers rise to the right, so a move to a lower number blinks the left light.
    auto* blink = v.child(c.to < c.from ? "yellowl" : "yellowr")->getComponent<engine::Animation>();
    auto* sprite = v.child(c.to < c.from ? "yellowl" : "yellowr")->getComponent<engine::MeshRenderer>();
    // Past the first reset of the requests at 1 s, so nothing cuts the move short.
    seconds(1.1, fps);

    engine::LogCapture log;
    raycasttrest::carhorns = true;
    // Gives up after about one second of frames, well beyond the 0.2 s the decision takes.
    int waited = 0;
    while (x(v) == kLaneX[c.from] && waited++ < fps) frames(1, fps);
    ASSERT_NE(x(v), kLaneX[c.from]) << "no move began";
    // Read after the first shift, so one step has already been made when the three seconds start
    // counting.
    const double began = engine().time().time();
    EXPECT_TRUE(changer.*c.request);
    EXPECT_TRUE(log.contains(c.text));
    EXPECT_TRUE(blink->enabled());
    // Multiplying by the direction makes progress positive either way: from lane 2 to 1 both the
    // shift and the factor are negative.
    EXPECT_GT((x(v) - kLaneX[c.from]) * static_cast<float>(c.to - c.from), 0.0f) << "moves towards the target";

    const float target = kLaneX[c.to];
    // The move covers 4 units a second, which is about 0.067 a frame at 60 fps.
    const float step = static_cast<float>(4.0 / fps);
    // Stops one frame before the placement. At 60 fps that is 179 frames, which with the first
    // shift makes 180 steps, or 12 units.
    frames(static_cast<int>(std::lround(3.0 * fps)) - 1, fps);
    // Positive while short of the target, negative once past it.
    const float gap = (target - x(v)) * static_cast<float>(c.to > c.from ? 1 : -1);
    if ((c.from == 2 && c.to == 3) || (c.from == 3 && c.to == 2)) {
        EXPECT_NEAR(gap, 0.58f, 0.01f) << "12 units covered, short of the 12.58 between lanes 2 and 3";
    } else {
        EXPECT_LT(gap, 0.0f) << "passed the target, then stopped";
        // Shifting ends with the first step beyond the target, so the overshoot is at most one
        // step. Lanes 3 and 4 are 9.23 apart: 139 steps cover about 9.267 and overshoot by 0.037.
        // The small extra allows for float rounding.
        EXPECT_GE(gap, -step - 1e-4f);
    }

    // This frame reaches the 3 s mark, where the vehicle is put exactly on the centre, whether it
    // was short or past, and the request and light go off.
    frames(1, fps);
    EXPECT_NEAR(engine().time().time() - began, 3.0, 1e-6);
    EXPECT_EQ(x(v), target);
    EXPECT_EQ(raycasttrest::laneOf(x(v)), c.to);
    EXPECT_FALSE(changer.*c.request);
    EXPECT_FALSE(blink->enabled());
    EXPECT_FALSE(sprite->enabled());

    // The later instances place it again on their own 3-s marks; it stays put.
    seconds(3.5, fps);
    EXPECT_EQ(x(v), target);
    EXPECT_FALSE(changer.*c.request);
}

// Lanes 2 and 3 have a neighbour on both sides, so a blocker leaves one way out and no random
// choice is made. Lanes 1 and 4 have one neighbour and need none. The six moves run at 60 and 30
// fps to show that the timing does not hang on the frame rate.
const MoveCase kMoveCases[] = {
    {"left", 2, 1, 3, &raycasttrest::moveleft, "moving left", 60},
    {"right", 1, 2, 0, &raycasttrest::moveright, "moving right", 60},
    {"left_Mover", 4, 3, 0, &raycasttrest::mover_left, "moving left 3.24", 60},
    {"right_Mover", 3, 4, 2, &raycasttrest::mover_right, "moving right 12.47", 60},
    {"mover_centerLL", 3, 2, 4, &raycasttrest::mover_centerL, "moving left 3.24", 60},
    {"mover_centerRR", 2, 3, 1, &raycasttrest::mover_certerR, "moving left 3.24", 60},
    {"left", 2, 1, 3, &raycasttrest::moveleft, "moving left", 30},
    {"right", 1, 2, 0, &raycasttrest::moveright, "moving right", 30},
    {"left_Mover", 4, 3, 0, &raycasttrest::mover_left, "moving left 3.24", 30},
    {"right_Mover", 3, 4, 2, &raycasttrest::mover_right, "moving right 12.47", 30},
    {"mover_centerLL", 3, 2, 4, &raycasttrest::mover_centerL, "moving left 3.24", 30},
    {"mover_centerRR", 2, 3, 1, &raycasttrest::mover_certerR, "moving left 3.24", 30},
};

// Builds names such as left_at60fps; the rate is needed because each routine appears twice and
// test names must be unique.
INSTANTIATE_TEST_SUITE_P(SixMoves, LaneMove, ::testing::ValuesIn(kMoveCases), [](const auto& tp) {
    return std::string(tp.param.routine) + "_at" + std::to_string(static_cast<int>(tp.param.fps)) + "fps";
});

// A vehicle whose way is taken, or that stands off every lane centre, stays where it is.
struct StayCase {
    const char* name;
    float x;
    // Lane number of a blocker on that side, or 0 for none.
    int blockedLeft;
    int blockedRight;
};

class NoLaneChange : public ::testing::TestWithParam<StayCase>, public traffic_testing::TrafficFixture {};

TEST_P(NoLaneChange, VehicleStaysPut) {
    const StayCase& c = GetParam();
    placeholder();
    engine::GameObject& v = laneVehicle(c.x);
    if (c.blockedLeft != 0) blocker(kLaneX[c.blockedLeft]);
    if (c.blockedRight != 0) blocker(kLaneX[c.blockedRight]);
    raycasttrest& changer = hornRig(c.x);
    seconds(1.1);
    engine::LogCapture log;
    raycasttrest::carhorns = true;
    // Longer than the 0.2 s decision and the 3 s move together, so even a late placement would
    // show.
    seconds(4.0);
    // Without this check, a ray that missed the vehicle would pass the test too.
    EXPECT_TRUE(log.contains("car horn")) << "the vehicle was pushed";
    EXPECT_EQ(x(v), c.x);
    for (bool raycasttrest::*flag : {&raycasttrest::moveleft, &raycasttrest::moveright, &raycasttrest::mover_left,
                                     &raycasttrest::mover_right, &raycasttrest::mover_centerL,
                                     &raycasttrest::mover_certerR}) {
        EXPECT_FALSE(changer.*flag);
    }
}

// The outer lanes need one blocker, since they have no lane on the other side. The last case has
// both sides free but stands at -9.339, which is no lane centre.
INSTANTIATE_TEST_SUITE_P(Cases, NoLaneChange,
                         ::testing::Values(StayCase{"lane1_right_taken", kLaneX[1], 0, 2},
                                           StayCase{"lane4_left_taken", kLaneX[4], 3, 0},
                                           StayCase{"lane2_both_taken", kLaneX[2], 1, 3},
                                           StayCase{"lane3_both_taken", kLaneX[3], 2, 4},
                                           StayCase{"off_centre_by_0_001", kLaneX[2] + 0.001f, 0, 0}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(LaneChanger, BothSidesFreeInLaneThreeGoesLeftTwiceInThree) {
    placeholder();
    raycasttrest& changer = hornRig(100.0f);
    frames(1);  // takes up the placeholder
    // Both generators start from one seed, so the predictor foretells each draw. This holds as
    // long as update() draws one number per trial; an extra draw would put the two out of step.
    engine().random().reseed(20240611);
    engine::Random predictor(20240611);
    const int trials = 900;
    int toLane2 = 0;
    for (int i = 0; i < trials; ++i) {
        // Sets by hand what the sensors report when both sides are free.
        changer.mover_right = true;
        changer.mover_centerL = true;
        engine::LogCapture log;
        // Called directly, so no engine time passes and the reset timer cannot come due during the
        // trials.
        changer.update();
        const int r = predictor.range(1, 3);
        ASSERT_TRUE(log.contains("rand number" + std::to_string(r)));
        // A draw of 1 keeps the move to lane 4; 2 and 3 both keep the move to lane 2, hence two in
        // three.
        ASSERT_EQ(changer.mover_right, r == 1);
        ASSERT_EQ(changer.mover_centerL, r != 1);
        EXPECT_TRUE(changer.statecheckerBoss);
        if (changer.mover_centerL) ++toLane2;
        changer.mover_right = changer.mover_centerL = false;
    }
    const double share = static_cast<double>(toLane2) / trials;
    // The expected share is 0.667, and the bounds lie about three standard deviations away for 900
    // trials. The fixed seed makes the result repeatable.
    EXPECT_GT(share, 0.62);
    EXPECT_LT(share, 0.71);
}

TEST_F(LaneChanger, BothSidesFreeInLaneTwoGoesEitherWayByHalves) {
    placeholder();
    raycasttrest& changer = hornRig(100.0f);
    frames(1);
    engine().random().reseed(77);
    engine::Random predictor(77);
    const int trials = 400;
    int toLane1 = 0;
    for (int i = 0; i < trials; ++i) {
        changer.moveleft = true;
        changer.mover_certerR = true;
        engine::LogCapture log;
        changer.update();
        const int r = predictor.range(1, 2);
        ASSERT_TRUE(log.contains("both states true"));
        ASSERT_TRUE(log.contains("rand number" + std::to_string(r)));
        // Each of the two draws keeps one request, so the expected share is 0.5; with 400 trials
        // the bounds below again allow about three standard deviations.
        ASSERT_EQ(changer.moveleft, r == 1);
        ASSERT_EQ(changer.mover_certerR, r == 2);
        if (changer.moveleft) ++toLane1;
        changer.moveleft = changer.mover_certerR = false;
    }
    const double share = static_cast<double>(toLane1) / trials;
    EXPECT_GT(share, 0.42);
    EXPECT_LT(share, 0.58);
}

// What the horn ray meets decides whether the horn flag survives the look ahead.
enum class Ahead { Nothing, Wall, Vehicle };

class HornLook : public ::testing::TestWithParam<Ahead>, public traffic_testing::TrafficFixture {};

TEST_P(HornLook, HornFlagAfterOneLookAhead) {
    const Ahead ahead = GetParam();
    placeholder();
    if (ahead == Ahead::Wall) solidBox("wall", "roadsidewalls", {0.0f, 0.0f, 10.0f}, {4.0f, 4.0f, 1.0f});
    // x 0 is no lane centre, so the vehicle can be met and pushed without leaving the ray's path.
    if (ahead == Ahead::Vehicle) laneVehicle(0.0f);
    hornRig(0.0f);
    frames(2);
    engine::LogCapture log;
    raycasttrest::carhorns = true;
    frames(1);
    // Nothing ahead clears it, so holding the button does nothing more; any hit ends the update first.
    EXPECT_EQ(raycasttrest::carhorns, ahead != Ahead::Nothing);
    // A wall keeps the horn flag up just as a vehicle does, so the log is what tells a push from a
    // mere hit.
    EXPECT_EQ(log.contains("car horn"), ahead == Ahead::Vehicle);
}

INSTANTIATE_TEST_SUITE_P(Cases, HornLook, ::testing::Values(Ahead::Nothing, Ahead::Wall, Ahead::Vehicle));

TEST_F(LaneChanger, PushWithOneFlagOfASideSetMarksTheWholeSideTaken) {
    // Pairs the flag set before the push with its partner on the same side, which the push must
    // then set as well.
    struct Case {
        bool* set;
        bool* other;
        const char* line;
    };
    for (const Case& c : {Case{&raycasttrest::trafraycast, &raycasttrest::rightback,
                               "both right front and right back trigger are not false "},
                          Case{&raycasttrest::leftback, &raycasttrest::m_left,
                               "both left front and left back trigger are not false "}}) {
        SCOPED_TRACE(c.line);
        placeholder();
        engine::GameObject& v = laneVehicle(kLaneX[1]);
        raycasttrest& changer = hornRig(kLaneX[1]);
        frames(1);
        // The four side flags are static, so the earlier frame and the earlier case could have
        // left them set.
        raycasttrest::trafraycast = raycasttrest::rightback = raycasttrest::m_left = raycasttrest::leftback = false;
        *c.set = true;
        engine::LogCapture log;
        raycasttrest::carhorns = true;
        frames(1);  // the sensors, made first, probe only in the next frame
        EXPECT_TRUE(log.contains(c.line));
        EXPECT_TRUE(*c.other);
        // A wait1 routine is the pending decision for one side; a second one would mean the taken
        // side was being considered too.
        EXPECT_EQ(engine().scheduler().runningRoutines(changer, "wait1"), 1u) << "only the other side is decided on";
        scene().destroy(v);
        scene().destroy(*changer.gameObject().parent());
        // Objects tagged "empty" are removed as well, and the horn flag lowered, before the frame
        // runs, so the second case does not meet the first one's objects or horn press.
        for (engine::GameObject* o : scene().findAllWithTag("empty")) scene().destroy(*o);
        raycasttrest::carhorns = false;
        frames(1);
    }
}

// While statecheckerBoss is set, a press is used up at once: the horn flag drops in the same
// frame, and no push follows in the next.
TEST_F(LaneChanger, HornIsIgnoredWhileAChangeWasRecentlyRequested) {
    placeholder();
    engine::GameObject& v = laneVehicle(kLaneX[1]);
    raycasttrest& changer = hornRig(kLaneX[1]);
    frames(2);  // the first update clears the state as it takes up the placeholder
    changer.statecheckerBoss = true;
    engine::LogCapture log;
    raycasttrest::carhorns = true;
    frames(1);
    EXPECT_TRUE(log.contains("horn off"));
    EXPECT_FALSE(raycasttrest::carhorns);
    frames(1);
    EXPECT_FALSE(log.contains("car horn"));
    EXPECT_FALSE(log.contains("Here is No car right side")) << "the sensors were never armed";
    EXPECT_EQ(x(v), kLaneX[1]);
}

// The lane changer's own clocks: the reset timer, the horn-off routine and the pusher's lifetime.
class LaneChangerTiming : public ::testing::TestWithParam<double>, public traffic_testing::TrafficFixture {};

TEST_P(LaneChangerTiming, HornOffRoutineStopsTheOthersAndClearsTheStateAfterTenSeconds) {
    const double fps = GetParam();
    placeholder();
    raycasttrest& changer = hornRig(100.0f);
    // Gets past the reset at 1 s, which would clear the state set next.
    seconds(1.1, fps);
    changer.statecheckerBoss = true;
    raycasttrest::carhorns = true;
    frames(1, fps);
    const double first = engine().time().time();
    EXPECT_FALSE(raycasttrest::carhorns) << "cleared as the routine starts";
    // The reset (10 s after the one 1 s after start) clears the state too; set it again, as a fresh request would.
    while (engine().time().time() < 11.01) frames(1, fps);
    ASSERT_FALSE(changer.statecheckerBoss);
    // The reset at 11 s comes shortly before the routine's own end, at about 11.1 s. With the
    // state set again in between, its clearing can be credited to the routine.
    changer.statecheckerBoss = true;
    while (engine().time().time() + 1.5 / fps < first + 10.0) frames(1, fps);
    // The loop stopped one frame before the ten-second mark; its margin of one and a half frames
    // keeps rounding from deciding which frame is last.
    EXPECT_TRUE(changer.statecheckerBoss);
    // At 60 fps this asks for more than 588 waiting instances.
    EXPECT_GT(engine().scheduler().runningRoutines(changer, "turnhornoff"), static_cast<std::size_t>(9.8 * fps))
        << "one started per frame";
    frames(1, fps);
    EXPECT_NEAR(engine().time().time() - first, 10.0, 1e-6);
    EXPECT_FALSE(changer.statecheckerBoss);
    // The first instance to finish stops the others, though their own ten seconds are not up.
    EXPECT_EQ(engine().scheduler().runningRoutines(changer, "turnhornoff"), 0u);
}

TEST_P(LaneChangerTiming, ResetTimerClearsRequestsEveryTenSecondsButStartedMovesStillPlace) {
    const double fps = GetParam();
    placeholder();
    engine::GameObject& v = laneVehicle(kLaneX[1]);
    raycasttrest& changer = hornRig(kLaneX[1]);
    engine::LogCapture log;
    raycasttrest::carhorns = true;  // the move begins well before the reset 1 s after start
    // One frame more than a second, so the reset at 1 s has just run.
    frames(static_cast<int>(fps) + 1, fps);
    EXPECT_EQ(log.count("all triggers reset"), 1u);
    EXPECT_FALSE(changer.moveright);
    // The reset cut the move short, so the vehicle stands between the lanes.
    const float stoppedAt = x(v);
    EXPECT_GT(stoppedAt, kLaneX[1]);
    EXPECT_LT(stoppedAt, kLaneX[2]);
    // About 2.5 s after start the earliest placement, due 3 s after a move that began at about 0.2
    // s, is still ahead. The further second below takes the clock beyond it.
    seconds(1.5, fps);
    EXPECT_EQ(x(v), stoppedAt) << "no new instances after the reset";
    seconds(1.0, fps);
    EXPECT_EQ(x(v), kLaneX[2]) << "the instances already started still place it";
    // Brings the clock to about 11.5 s, past the second reset at 11 s and well before a third.
    seconds(8.0, fps);
    EXPECT_EQ(log.count("all triggers reset"), 2u);
}

TEST_P(LaneChangerTiming, PusherPushesWithoutTheHornAndSwitchesItselfOff) {
    const double fps = GetParam();
    placeholder();
    engine::GameObject& ahead = laneVehicle(kLaneX[1], 30.0f);
    ahead.setActive(false);  // appears after the first reset
    engine::GameObject& car = make("pushercar");
    car.setTag("trafficCar");
    car.transform().setPosition({kLaneX[1], 0.0f, 0.0f});
    engine::GameObject& ray = make("pusher", &car);
    ray.transform().setLocalPosition({0.0f, 0.0f, 3.0f});
    auto& pusher = ray.addComponent<raycasttrest>();
    pusher.target_hieght = 40.0f;

    frames(1, fps);
    const double first = engine().time().time();
    EXPECT_TRUE(pusher.trafficcarhorns);
    seconds(1.1, fps);
    // The vehicle ahead is still inactive, so the ray has had nothing to meet.
    EXPECT_FALSE(pusher.trafficcarhorns) << "cleared in every frame its ray meets nothing";
    engine::LogCapture log;
    ahead.setActive(true);
    frames(2, fps);
    EXPECT_TRUE(log.contains("car horn"));
    EXPECT_TRUE(pusher.trafficcarhorns) << "a push ends the frame's update";
    seconds(0.5, fps);
    EXPECT_TRUE(log.contains("moving right"));
    EXPECT_FALSE(raycasttrest::carhorns) << "the horn flag played no part";

    while (ray.activeSelf() && engine().time().time() < first + 4.0) frames(1, fps);
    EXPECT_NEAR(engine().time().time() - first, 3.6, 1e-6);
    // Switched off before its 3-s placement: the vehicle stays between lanes.
    const float stranded = x(ahead);
    // The push came about 1.1 s after the first frame, which puts the placement beyond 4 s, later
    // than the switch-off at 3.6 s. Three more seconds show that it does not happen.
    seconds(3.0, fps);
    EXPECT_EQ(x(ahead), stranded);
    EXPECT_EQ(raycasttrest::laneOf(stranded), 0);
    EXPECT_FALSE(ray.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Fps, LaneChangerTiming, ::testing::Values(60.0, 30.0),
                         [](const auto& tp) { return std::to_string(static_cast<int>(tp.param)) + "fps"; });

TEST_F(LaneChanger, RemovedVehicleFallsBackToThePlaceholder) {
    engine::GameObject& holder = placeholder();
    engine::GameObject& v = laneVehicle(kLaneX[1]);
    // This reference turns false once its object is gone, so it can be tested after the vehicle is
    // destroyed.
    engine::Ref<engine::GameObject> light = v.child("yellowr");
    raycasttrest& changer = hornRig(kLaneX[1]);
    seconds(1.1);
    raycasttrest::carhorns = true;
    // Covers the 0.2 s decision and part of the 3 s move, so the vehicle is removed while
    // placements are still pending.
    seconds(1.0);
    ASSERT_TRUE(changer.moveright);
    ASSERT_EQ(changer.currenttransform.get(), &v);

    scene().destroy(v);
    frames(2);
    EXPECT_FALSE(light) << "the indicator went with its vehicle";
    EXPECT_EQ(changer.currenttransform.get(), &holder);
    EXPECT_FALSE(changer.moveright);
    EXPECT_FALSE(changer.statecheckerBoss);

    // The moves still waiting place whatever is named now.
    seconds(3.0);
    // The routines look up the current vehicle when they place it, not when they start, so the
    // placeholder ends up on lane 2, the target of the lost vehicle's move.
    EXPECT_EQ(x(holder), kLaneX[2]);
}

// The road-edge flag holds the four outer moves; the two across the centre still run.
struct EdgeCase {
    const char* name;
    int from;
    // Lane of a blocker that forces the direction, or 0 where the starting lane has a single
    // neighbour.
    int blocked;
    bool raycasttrest::*request;
    bool moves;
};

class RoadEdge : public ::testing::TestWithParam<EdgeCase>, public traffic_testing::TrafficFixture {};

TEST_P(RoadEdge, FlagDecidesWhetherTheMoveShiftsTheVehicle) {
    const EdgeCase& c = GetParam();
    placeholder();
    engine::GameObject& v = laneVehicle(kLaneX[c.from]);
    if (c.blocked != 0) blocker(kLaneX[c.blocked]);
    raycasttrest& changer = hornRig(kLaneX[c.from]);
    seconds(1.1);
    // Raised before the horn, so the flag already stands when the move begins.
    game::dontcross::dontcros = true;
    raycasttrest::carhorns = true;
    // Long enough for the decision and the first shifts, but short of the 3 s placement, so a
    // change in x comes from shifting alone.
    seconds(1.0);
    EXPECT_TRUE(changer.*c.request) << "the request stands; only the move holds back";
    EXPECT_EQ(x(v) != kLaneX[c.from], c.moves);
}

// Two of the outer moves are held in place. The move from lane 2 to 3 crosses the centre and runs;
// lane 1 is blocked so that the decision must choose it.
INSTANTIATE_TEST_SUITE_P(Cases, RoadEdge,
                         ::testing::Values(EdgeCase{"right_held", 1, 0, &raycasttrest::moveright, false},
                                           EdgeCase{"left_Mover_held", 4, 0, &raycasttrest::mover_left, false},
                                           EdgeCase{"mover_centerRR_runs", 2, 1, &raycasttrest::mover_certerR, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
