/*
 * Drives the bike's throttle, brake, horn, light and vibration components with direct handler
 * calls and simulated frames, then checks what they leave behind. The pedals meet the bike in
 * shared state: carSpeed and wheelSpeed on playerBIKEControl, the static
 * GamePlayController::speed, and static flags such as game::smooth::brake. A test calls a handler,
 * runs frames so that the per-frame updates act on the new state, and compares numbers or recorded
 * sounds. Sixty frames make one second, so exact frame counts stand for times. The second fixture
 * leaves the named objects out to show how the controls behave alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bike/car_light_control.hpp"
#include "bike/carcontroller.hpp"
#include "bike/carhorn.hpp"
#include "bike/player_bike_control.hpp"
#include "bike/speeddown.hpp"
#include "bike/vibrate.hpp"
#include "cameras/smooth.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui_components.hpp"
#include "testing/bike_rig.hpp"
#include "traffic/raycasttrest.hpp"

using game::GamePlayController;
using game::playerBIKEControl;

namespace {

// The ride screen's pedals and horn with every named object they look up.
class RideControls : public ::testing::Test, public testing_support::RideServicesFixture {
protected:
    RideControls() {
        engine::Scene::BuildScope scope(scene());
        bike = &make("small_truck").addComponent<playerBIKEControl>();
        engineSound = &make("enginesound").addComponent<engine::AudioSource>();
        engineSound->playOnAwake = false;
        // The throttle test's volume formula starts from this value: 0.9 - 0.4 = 0.5 after zero
        // frames.
        engineSound->volume = 0.5f;
        speedb = animated("speedb");
        righthand = animated("righthand");
        brakeSound = &make("brake").addComponent<engine::AudioSource>();
        brakeSound->playOnAwake = false;
        brakeSound->clip = testing_support::makeClip("brakeclip", 5.0);
        brakelights = &make("brakelights");
        // The brake tests loop over this list, so a hand the pedal fails to switch shows up as a
        // failure.
        for (const char* name : {"lefthand", "lefthand1", "lefthand2", "lefthand3", "lefthand4"}) {
            lefthands.push_back(animated(name));
        }
        riderBody = animated("rider");
        riderBody->gameObject().setTag("body");
        hornSound = &make("horn").addComponent<engine::AudioSource>();
        hornSound->playOnAwake = false;
        hornSound->clip = testing_support::makeClip("hornclip", 5.0);
        hornlights = &make("hornlights");
        thumb = animated("thumb");

        throttle = &make("throttle").addComponent<game::carcontroller>();
        brakePedal = &make("brakepedal").addComponent<game::speeddown>();
        horn = &make("hornbutton").addComponent<game::carhorn>();
        // This static is shared by the pedals and the tests. 40 is also the value an idle bike
        // leaves unchanged, so a drift away from it is the work of a control.
        GamePlayController::speed = 40.0f;
    }

    // The animation starts disabled, so a later enabled() can only come from the control under
    // test. The pointer is for looking only; the component belongs to the object that make()
    // created.
    engine::Animation* animated(const char* name) {
        auto& anim = make(name).addComponent<engine::Animation>();
        anim.setEnabled(false);
        return &anim;
    }
    // An empty event is enough because the tests call the handlers directly and no hit test takes
    // place.
    static engine::PointerEvent touch() { return {}; }
    // Returns a reference, so a test can also write the shown speed through it, as in shown() =
    // 150.
    float& shown() { return GamePlayController::speed; }
    // The stop list holds object names while the play count uses clip names, hence "brake" here
    // but "brakeclip" in audio().count.
    std::size_t stopsOf(const char* object) {
        return static_cast<std::size_t>(std::count(audio().stopped.begin(), audio().stopped.end(), object));
    }

    playerBIKEControl* bike = nullptr;
    engine::AudioSource* engineSound = nullptr;
    engine::Animation* speedb = nullptr;
    engine::Animation* righthand = nullptr;
    engine::AudioSource* brakeSound = nullptr;
    engine::GameObject* brakelights = nullptr;
    std::vector<engine::Animation*> lefthands;
    engine::Animation* riderBody = nullptr;
    engine::AudioSource* hornSound = nullptr;
    engine::GameObject* hornlights = nullptr;
    engine::Animation* thumb = nullptr;
    game::carcontroller* throttle = nullptr;
    game::speeddown* brakePedal = nullptr;
    game::carhorn* horn = nullptr;
};

// Going from 1.0 to 2.5 in 150 frames takes 0.01 a frame. The tolerance of 0.011 allows the value
// to rest one such step to either side, and the extra 100 frames show that it stays there.
TEST_F(RideControls, BikeCreepsUpToTwoAndAHalfWithNothingHeld) {
    bike->carSpeed = 1.0f;
    bike->wheelSpeed = 3.0f;
    frames(150);
    EXPECT_NEAR(bike->carSpeed, 2.5f, 0.011f);
    frames(100);
    EXPECT_NEAR(bike->carSpeed, 2.5f, 0.011f);
    EXPECT_FLOAT_EQ(bike->wheelSpeed, 3.0f);
    EXPECT_FLOAT_EQ(shown(), 40.0f);
    EXPECT_FLOAT_EQ(engineSound->volume, 0.25f);
    EXPECT_FLOAT_EQ(engineSound->pitch, 1.0f);
}

// The speed value gains 3.5 in 70 frames, which is 0.05 a frame, while the wheels gain 0.09 a
// frame and reach 6.3.
TEST_F(RideControls, ThrottleTakesTheBikeFromTwoAndAHalfToSixInSeventyFrames) {
    bike->carSpeed = 2.5f;
    frames(1);
    throttle->onPointerDown(touch());
    EXPECT_TRUE(game::smooth::camerafov);
    EXPECT_TRUE(speedb->enabled());
    EXPECT_TRUE(righthand->enabled());

    // Each frame the shown speed climbs by a tenth of the speed value the frame began with.
    for (int frame = 0; frame < 70; ++frame) {
        // Both values are read before the frame because the frame changes both. In the first pass
        // the value is 2.5, so the shown speed must rise by 0.25.
        const float before = shown();
        const float value = bike->carSpeed;
        frames(1);
        // An ASSERT ends the test at the first wrong frame, and the message gives its index; later
        // frames would only repeat the error.
        ASSERT_NEAR(shown(), before + value / 10.0f, 1e-4f) << frame;
    }
    EXPECT_NEAR(bike->carSpeed, 6.0f, 1e-3f);
    EXPECT_NEAR(bike->wheelSpeed, 70 * 0.09f, 1e-3f);
    EXPECT_FLOAT_EQ(engineSound->pitch, 1.3f);
    // The volume closes one hundredth of its gap to 0.9 in each frame. From 0.5 the gap of 0.4
    // shrinks to about 0.198 after 70 frames, which gives about 0.702.
    EXPECT_NEAR(engineSound->volume, 0.9f - 0.4f * std::pow(0.99f, 70.0f), 1e-4f);
    EXPECT_FALSE(speedb->enabled()) << "the throttle animation stops half a second after the press";
    EXPECT_TRUE(righthand->enabled());

    frames(10);
    // The cap may be passed by one step of 0.05, so the value can reach about 6.05 but not 6.06.
    EXPECT_GE(bike->carSpeed, 6.0f - 1e-3f);
    EXPECT_LT(bike->carSpeed, 6.06f);
    frames(300);
    // The shown speed stops climbing once it is at or past 150. At about 0.6 a frame the last
    // climb can overshoot by roughly that much, hence the limit of 150.7.
    EXPECT_GE(shown(), 150.0f);
    const float top = shown();
    frames(10);
    EXPECT_FLOAT_EQ(shown(), top);
    EXPECT_LT(top, 150.7f);
}

// The step and the cap are fields of the throttle component, so one bike can pull harder than
// another. The wheel step of 0.09 does not follow them: 150 frames give 13.5.
TEST_F(RideControls, AThrottleWithABiggerStepAndCapsPullsHarderAndFurther) {
    throttle->throttleStep = 0.07f;
    throttle->carmaxspeed = 13;
    bike->carSpeed = 2.5f;
    frames(1);
    throttle->onPointerDown(touch());
    frames(150);  // (13 - 2.5) / 0.07
    EXPECT_NEAR(bike->carSpeed, 13.0f, 1e-2f);
    EXPECT_NEAR(bike->wheelSpeed, 150 * 0.09f, 1e-2f) << "the wheels spin up by the same step as ever";
    frames(10);
    EXPECT_LT(bike->carSpeed, 13.07f);
}

// 29 frames are 0.483 s and 31 frames are 0.517 s, so the two checks close in on the half second
// from both sides.
TEST_F(RideControls, ThrottleAnimationStopsHalfASecondAfterThePress) {
    frames(1);
    throttle->onPointerDown(touch());
    frames(29);
    EXPECT_TRUE(speedb->enabled());
    frames(2);
    EXPECT_FALSE(speedb->enabled());
}

TEST_F(RideControls, ReleasingTheThrottleSettlesTheBikeJustUnderTwoAndAHalf) {
    bike->carSpeed = 2.5f;
    frames(1);
    throttle->onPointerDown(touch());
    frames(70);
    // Taken before the release, because 100 + 300 + 100 = 500 frames follow. At 0.01 a frame the
    // wheels drop by 5, from about 6.3 to about 1.3.
    const float wheels = bike->wheelSpeed;
    throttle->onPointerUp(touch());
    // No frame runs between the release and this check, so the handler itself moves the pitch. It
    // goes 50/60 of the way from 1.3 to 1.1, which is about 1.133.
    EXPECT_NEAR(engineSound->pitch, 1.3f + (1.1f - 1.3f) * (50.0f / 60.0f), 1e-4f);
    EXPECT_FALSE(game::smooth::camerafov);
    EXPECT_FALSE(righthand->enabled());
    EXPECT_TRUE(throttle->speed_down);

    // The value falls by 0.01 a frame: 100 frames take it from 6 to 5, and 250 of the next 300 are
    // enough to reach 2.5.
    frames(100);
    EXPECT_NEAR(bike->carSpeed, 5.0f, 1e-3f);
    frames(300);
    EXPECT_NEAR(bike->carSpeed, 2.5f, 0.011f);
    const float settled = bike->carSpeed;
    frames(100);
    EXPECT_NEAR(bike->carSpeed, settled, 1e-4f);
    // The wheels keep slowing while the value stays above 2.
    EXPECT_NEAR(bike->wheelSpeed, wheels - 500 * 0.01f, 1e-2f);
    // The shown speed comes down from about 70 and stops once it is no longer above 40, so it may
    // end a fraction of one downward step below.
    EXPECT_LE(shown(), 40.0f);
    EXPECT_GT(shown(), 39.3f);
    EXPECT_NEAR(engineSound->volume, 0.25f, 1e-6f) << "the idle floor sets it last";
}

TEST_F(RideControls, HoldingTheBrakeHoldsTheSpeedValueNearPointSevenAndTheShownSpeedNearForty) {
    bike->carSpeed = 6.0f;
    shown() = 150.0f;
    frames(1);
    // Capturing starts before the press, so messages logged by the handler itself are caught as
    // well as those from later frames.
    engine::LogCapture log;
    brakePedal->onPointerDown(touch());
    EXPECT_TRUE(brakelights->activeSelf());
    EXPECT_TRUE(riderBody->enabled());
    for (auto* hand : lefthands) EXPECT_TRUE(hand->enabled());
    EXPECT_TRUE(game::smooth::brake);

    // One braked frame takes 0.09 off the value first and then takes the lowered value off the
    // shown speed. That is why 5.91 and not 6 is subtracted: 150 - 1.2 - 5.91 = 142.89.
    frames(1);
    EXPECT_NEAR(bike->carSpeed, 5.91f, 1e-4f);
    // The throttle's own pull (a tenth of 6, twice) comes on top of the brake's.
    EXPECT_NEAR(shown(), 150.0f - 1.2f - 5.91f, 1e-3f);
    EXPECT_FLOAT_EQ(engineSound->volume, 0.18f);
    EXPECT_FLOAT_EQ(engineSound->pitch, 0.95f);
    EXPECT_TRUE(log.contains("sound on"));

    // The starting values lie outside the expected band, so the first sample replaces both. After
    // 300 frames of settling, one second of samples is checked as a band because the held value
    // hovers and does not stand still.
    float lowest = 100.0f;
    float highest = 0.0f;
    frames(300);
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lowest = std::min(lowest, bike->carSpeed);
        highest = std::max(highest, bike->carSpeed);
        EXPECT_GE(shown(), 38.0f);
        EXPECT_LE(shown(), 42.0f);
    }
    EXPECT_GE(lowest, 0.6f);
    EXPECT_LE(highest, 0.72f);

    brakePedal->onPointerUp(touch());
    EXPECT_TRUE(log.contains("Point Up"));
    EXPECT_FALSE(brakelights->activeSelf());
    EXPECT_FALSE(game::smooth::brake);
    for (auto* hand : lefthands) EXPECT_FALSE(hand->enabled());
}

// A press opens a half-second window in which further presses make no new sound. The presses fall
// at 0 s, at 0.2 s (12 frames) and just after the window has closed.
TEST_F(RideControls, BrakeSoundPlaysOncePerHalfSecondWindow) {
    frames(1);
    EXPECT_FALSE(brakelights->activeSelf()) << "the brake lights start off";
    brakePedal->onPointerDown(touch());
    EXPECT_EQ(audio().count("brakeclip"), 1u);
    EXPECT_TRUE(game::smooth::brake);
    // Forgets stops recorded up to and including the press, so the later counts cover only the end
    // of the window.
    audio().stopped.clear();
    frames(6);
    brakePedal->onPointerUp(touch());
    EXPECT_FALSE(game::smooth::brake);
    frames(6);

    brakePedal->onPointerDown(touch());  // 0.2 s after the first
    EXPECT_EQ(audio().count("brakeclip"), 1u);
    // A press inside the window still lights the brake lights, but it raises neither the sound nor
    // the camera flag.
    EXPECT_FALSE(game::smooth::brake);
    EXPECT_TRUE(brakelights->activeSelf());
    brakePedal->onPointerUp(touch());
    frames(15);  // 0.45 s
    EXPECT_TRUE(brakePedal->brakeT);
    EXPECT_EQ(stopsOf("brake"), 0u);

    frames(5);  // the window ends at 0.5 s; the next frame cuts the sound
    EXPECT_FALSE(brakePedal->brakeT);
    EXPECT_FALSE(riderBody->enabled());
    EXPECT_GE(stopsOf("brake"), 1u) << "the sound is cut when its window ends";

    brakePedal->onPointerDown(touch());
    EXPECT_EQ(audio().count("brakeclip"), 2u);
    EXPECT_TRUE(game::smooth::brake);
}

// The rows are one continuous ride, so their order matters. Reaching 100 counts once, and only a
// drop to 80 arms the counter again: 90 and 81 do not, so the 100 that follows each of them adds
// nothing.
TEST_F(RideControls, ShownSpeedReachingAHundredCountsOncePerClimbFromEighty) {
    struct Row {
        float shown;
        int counted;
    };
    const std::vector<Row> rows{{100.0f, 1}, {120.0f, 1}, {90.0f, 1}, {100.0f, 1}, {80.0f, 1},
                                {99.0f, 1},  {100.0f, 2}, {150.0f, 2}, {81.0f, 2}, {100.0f, 2}};
    engine::LogCapture log;
    for (const Row& row : rows) {
        shown() = row.shown;
        frames(1);
        EXPECT_EQ(GamePlayController::above100, row.counted) << row.shown;
    }
    EXPECT_EQ(log.count("hahaha to seppedu"), 2u);
}

// carhorns is a static flag that outlives the button press, so the release has to lower it. The
// lights and the sound end with the release too.
TEST_F(RideControls, HornSoundsLightsAndMovesTrafficWhileHeld) {
    frames(1);
    EXPECT_FALSE(hornlights->activeSelf());
    horn->onPointerDown(touch());
    EXPECT_TRUE(game::raycasttrest::carhorns);
    EXPECT_EQ(audio().count("hornclip"), 1u);
    EXPECT_TRUE(hornlights->activeSelf());
    EXPECT_TRUE(thumb->enabled());

    horn->onPointerUp(touch());
    EXPECT_FALSE(game::raycasttrest::carhorns);
    EXPECT_FALSE(hornlights->activeSelf());
    EXPECT_EQ(stopsOf("horn"), 1u);
    EXPECT_TRUE(thumb->enabled()) << "the thumb keeps its pose";
}

// Starts without the ride's named objects; each test makes just what it needs.
class SmallControls : public ::testing::Test, public testing_support::RideServicesFixture {};

TEST_F(SmallControls, LightKeysToggleOnlyTheirOwnLight) {
    engine::GameObject& head = make("headlight");
    auto& headLight = head.addComponent<engine::Light>();
    head.addComponent<game::car_light_control>();
    engine::GameObject& cabin = make("cabin");
    auto& cabinLight = cabin.addComponent<engine::Light>();
    // This flag selects the key the component answers to: with it set the light follows "t",
    // without it "q".
    cabin.addComponent<game::car_light_control>().interior_light_bool = true;
    frames(1);
    EXPECT_FALSE(headLight.enabled());
    EXPECT_FALSE(cabinLight.enabled());

    struct Press {
        const char* key;
        bool head, cabin;
    };
    // Each row continues from the lights the row before left behind. "w" belongs to neither light
    // and must change nothing.
    for (const Press& p : {Press{"q", true, false}, Press{"t", true, true}, Press{"q", false, true},
                           Press{"w", false, true}, Press{"t", false, false}}) {
        // The key is down for one frame and up for the next, so every row is a fresh press.
        // Checking after the second frame also shows that letting go does not toggle the light
        // back.
        input().keyDown(p.key);
        frames(1);
        input().keyUp(p.key);
        frames(1);
        EXPECT_EQ(headLight.enabled(), p.head) << p.key;
        EXPECT_EQ(cabinLight.enabled(), p.cabin) << p.key;
    }
}

TEST_F(SmallControls, PedalsWithoutTheirSceneObjectsDoNothingAndDoNotFail) {
    engine::GameObject& spare = make("spare");
    auto& lonelyThrottle = spare.addComponent<game::carcontroller>();
    auto& lonelyBrake = spare.addComponent<game::speeddown>();
    auto& lonelyHorn = spare.addComponent<game::carhorn>();
    GamePlayController::speed = 60.0f;
    frames(1);
    lonelyThrottle.onPointerDown({});
    lonelyBrake.onPointerDown({});
    lonelyHorn.onPointerDown({});
    EXPECT_TRUE(game::raycasttrest::carhorns);
    // 40 frames are about 0.67 s, long enough for the half-second follow-ups of the throttle and
    // the brake to run without their objects as well.
    frames(40);
    lonelyThrottle.onPointerUp({});
    lonelyBrake.onPointerUp({});
    lonelyHorn.onPointerUp({});
    frames(5);
    EXPECT_FLOAT_EQ(GamePlayController::speed, 60.0f) << "no bike, no speed change";
    EXPECT_EQ(programmingErrors(), 0);
}

// The same action is reached by a direct call and by its command name. The device count is
// cumulative, so the second check expects 2.
TEST_F(SmallControls, VibrateAsksTheDeviceOnce) {
    auto& buzzer = make("buzzer").addComponent<game::vibrate>();
    buzzer.vibratae();
    EXPECT_EQ(device().calls().vibrations, 1);
    buzzer.onCommand("vibratae");
    EXPECT_EQ(device().calls().vibrations, 2);
}

}  // namespace
