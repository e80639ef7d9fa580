/*
 * Steps the bike through its wheelie and checks the pose, the placement of the "target" object and
 * the meter that drains and refills. A call to wheeler() only raises flags; the next step applies
 * the pose, and a timed routine clears the drain flag after four seconds. The step after that
 * levels the bike and lets the meter rise again. The tests count fixed steps to place each check
 * just before or just after such a change.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bike/player_bike_control.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/ui_components.hpp"
#include "testing/bike_rig.hpp"

using game::playerBIKEControl;

namespace {

// The length of one step in seconds, used to turn step counts into times: 100 steps are 2 s.
constexpr float kDt = 0.02f;

// Euler angles can come back as 0 to 360, so a nose-up pitch of -19 may read as 341; this maps it
// to -19 again.
float signedAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

class Wheelie : public ::testing::Test, public testing_support::RideServicesFixture {
protected:
    Wheelie() {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& bikeObject = make("small_truck");
        // Without gravity the body does not fall during the hundreds of steps a test runs.
        bikeObject.addComponent<engine::Rigidbody>().setUseGravity(false);
        bikeObject.addComponent<engine::AudioSource>().playOnAwake = false;
        target = &make("target");
        target->transform().setLocalPosition({0.0f, 4.0f, 0.0f});
        meter = &make("meter").addComponent<engine::Image>();
        bike = &bikeObject.addComponent<playerBIKEControl>();
        bike->limits = {-20.0f, 15.0f};
        bike->filljum = meter;
        bike->bikejumpsound = testing_support::makeClip("jump");
    }

    // The raised pose is a pitch of -19 degrees, so adding 19 must give almost zero.
    bool pitchedUp() const { return std::abs(signedAngle(bike->transform().eulerAngles().x) + 19.0f) < 1e-2f; }
    bool level() const { return std::abs(signedAngle(bike->transform().eulerAngles().x)) < 1e-2f; }

    engine::GameObject* target = nullptr;
    engine::Image* meter = nullptr;
    playerBIKEControl* bike = nullptr;
};

TEST_F(Wheelie, PressPitchesTheBikeDrainsAThirdAndLevelsAfterFourSeconds) {
    meter->setFillAmount(1.0f);
    bike->wheeler();
    EXPECT_TRUE(bike->wheelstunt);
    EXPECT_TRUE(bike->fillamount);

    step();
    EXPECT_EQ(audio().count("jump"), 1u);
    EXPECT_TRUE(pitchedUp());
    EXPECT_NEAR(signedAngle(bike->transform().eulerAngles().y), -3.021f, 1e-3f);
    EXPECT_EQ(target->transform().localPosition(), (engine::Vec3{103.0f, 4.0f, -15.0f}));
    // The flag is a one-time request that the step has used up; the drain goes on under
    // fillamount.
    EXPECT_FALSE(bike->wheelstunt);
    EXPECT_NEAR(meter->fillAmount(), 1.0f - kDt / 12.0f, 1e-6f);

    // Starts at 1 because the step above already drained the meter once. The limit of 400 steps,
    // or 8 s, ends the loop if the flag never clears.
    int steps = 1;
    while (bike->fillamount && steps < 400) {
        step();
        ++steps;
    }
    // The routine ends the drain in the frame that reaches 4 s; the pose ends at the next step.
    EXPECT_NEAR(steps * kDt, 4.0f, 0.03f);
    EXPECT_NEAR(meter->fillAmount(), 1.0f - steps * kDt / 12.0f, 1e-4f);
    EXPECT_NEAR(meter->fillAmount(), 2.0f / 3.0f, 0.003f);
    EXPECT_TRUE(pitchedUp());
    EXPECT_TRUE(bike->stuntdown);

    const float drained = meter->fillAmount();
    step();
    EXPECT_TRUE(level());
    EXPECT_EQ(target->transform().localPosition(), (engine::Vec3{107.0f, 4.0f, 12.0f}));
    EXPECT_FALSE(bike->stuntdown);
    step(99);
    // 1 + 99 = 100 steps have refilled the meter by 100 * 0.02 / 12, about 0.167, so the refill
    // runs at the same rate as the drain.
    EXPECT_NEAR(meter->fillAmount(), drained + 100 * kDt / 12.0f, 1e-4f);
    EXPECT_EQ(audio().count("jump"), 1u);
}

// One step drains about 0.00167, more than the 0.0001 left. The meter stops at 0 and then gains a
// full step; if it could go negative, the result would be 0.0001 again.
TEST_F(Wheelie, DrainReachingZeroRefillsInTheSameStep) {
    meter->setFillAmount(0.0001f);
    bike->fillamount = true;
    step();
    EXPECT_NEAR(meter->fillAmount(), kDt / 12.0f, 1e-7f);
}

// 600 steps of 0.02 s are 12 s, with the half-way mark checked at 6 s.
TEST_F(Wheelie, EmptyMeterRefillsInTwelveSeconds) {
    meter->setFillAmount(0.0f);
    step(300);
    EXPECT_NEAR(meter->fillAmount(), 0.5f, 1e-4f);
    step(300);
    EXPECT_NEAR(meter->fillAmount(), 1.0f, 1e-5f);
    step();
    EXPECT_FLOAT_EQ(meter->fillAmount(), 1.0f) << "the image keeps the meter at 1";
}

// Each press starts its own four-second routine, and the second does not cancel the first. The
// presses fall at 0 s and 2 s, so the routines end at 4 s and 6 s.
TEST_F(Wheelie, SecondPressTwoSecondsLaterRestartsThePoseButTheFirstRoutineEndsIt) {
    meter->setFillAmount(1.0f);
    bike->wheeler();
    step(100);  // 2 s
    const float beforeSecond = meter->fillAmount();
    // Moving the target away lets the next check prove that the second press placed it again.
    target->transform().setLocalPosition({0.0f, 4.0f, 0.0f});
    bike->wheeler();
    step();
    EXPECT_EQ(audio().count("jump"), 2u) << "each press replays the sound";
    EXPECT_EQ(target->transform().localPosition(), (engine::Vec3{103.0f, 4.0f, -15.0f}));
    EXPECT_LT(meter->fillAmount(), beforeSecond);

    // 100 + 1 + 101 = 202 steps put the test at 4.04 s.
    step(101);  // the first routine fired at 4 s and the next step levelled the bike
    EXPECT_TRUE(level());
    EXPECT_FALSE(bike->fillamount);
    EXPECT_NEAR(meter->fillAmount(), 2.0f / 3.0f, 0.005f) << "the drain stopped with the first routine";

    const float atFour = meter->fillAmount();
    step(90);  // just before 6 s: refilling, no second drain
    EXPECT_GT(meter->fillAmount(), atFour);
    EXPECT_NEAR(meter->fillAmount(), atFour + 90 * kDt / 12.0f, 1e-4f);
    target->transform().setLocalPosition({0.0f, 4.0f, 0.0f});
    // 202 + 90 + 15 = 307 steps, or 6.14 s, so the second routine has ended by now.
    step(15);  // the second routine ends the wheelie again
    EXPECT_EQ(target->transform().localPosition(), (engine::Vec3{107.0f, 4.0f, 12.0f}));
    EXPECT_FALSE(bike->fillamount);
}

// The command ends only the pose. The drain has its own flag, which stays up until the timed
// routine clears it.
TEST_F(Wheelie, StuntdowLevelsTheBikeAtTheNextStep) {
    bike->wheeler();
    step();
    ASSERT_TRUE(pitchedUp());
    bike->onCommand("stuntdow");
    step();
    EXPECT_TRUE(level());
    EXPECT_TRUE(bike->fillamount) << "the meter keeps draining until the routine ends";
}

}  // namespace
