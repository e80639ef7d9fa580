/*
 * Puts a playerBIKEControl on a small hand-built scene, runs the engine step by step and checks
 * what the bike leaves behind: body velocity, object poses, the meter, sounds, the nitrous effect
 * and its static fields. The fixture builds the scene; a test then sets the phone's tilt or a
 * public field, calls step() and reads the result. The expected numbers rest on a step of 0.02 s
 * and on the fixture's tilt, turnSpeed and limits, so changing those defaults moves them. The
 * speed multiplier, crash request, movement and position are statics, reached through the class
 * rather than the object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bike/player_bike_control.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/ui_components.hpp"
#include "testing/bike_rig.hpp"

using game::GamePlayController;
using game::playerBIKEControl;

namespace {

// Degrees in [0, 360) back to (-180, 180].
float signedAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// The bike with its body, one wheel, a nitrous effect and the scene objects the motion moves.
class BikeMotion : public ::testing::Test, public testing_support::RideServicesFixture {
protected:
    // The bike component is added after its child objects, and particleParent is not filled in
    // here: the nitrous test expects the component to have found NitrousEffect by itself. The
    // camera rig and the overhead camera are not handed to it either.
    BikeMotion() {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& bikeObject = make("small_truck");
        bikeObject.setTag("Player");
        rb = &bikeObject.addComponent<engine::Rigidbody>();
        // The tests expect a vertical speed and a height of 0, which gravity would disturb.
        rb->setUseGravity(false);
        bikeObject.addComponent<engine::BoxCollider>();
        bikeObject.addComponent<engine::AudioSource>().playOnAwake = false;
        body = &make("carbody", &bikeObject);
        wheel = &make("wheel", &bikeObject);
        anchor = &make("back", &bikeObject);
        effect = &make("NitrousEffect", anchor);
        target = &make("target");
        target->transform().setLocalPosition({0.0f, 4.0f, 0.0f});
        rig = &make("Cameras");
        overhead = &make("Camera");
        overhead->transform().setPosition({7.0f, 7.0f, 7.0f});
        engine::GameObject& hud = make("meter");
        meter = &hud.addComponent<engine::Image>();

        bike = &bikeObject.addComponent<playerBIKEControl>();
        // With a turnSpeed of 1 the body's velocity equals movementstatic, and with a carSpeed of
        // 0 there is no forward motion; tests that need either set their own value.
        bike->turnSpeed = 1.0f;
        bike->carSpeed = 0.0f;
        bike->tilt = 2.0f;
        // The two sides differ in size, so mixing them up would show in the limits test.
        bike->limits = {-20.0f, 15.0f};
        bike->carBody = body;
        bike->wheelObjs = {wheel};
        bike->wheelSpeed = 0.0f;
        bike->backAnchor = anchor;
        bike->Back_RotationTarget = engine::fromEuler(-10.0f, 0.0f, 0.0f);
        bike->filljum = meter;
        bike->bikejumpsound = testing_support::makeClip("jump");
        bike->carDestroysound = testing_support::makeClip("crash");
    }

    // Sideways tilt is x, in g; z at -1 is the pull on a phone lying flat.
    void tiltPhone(float x) { input().setAcceleration({x, 0.0f, -1.0f}); }

    engine::Rigidbody* rb = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* wheel = nullptr;
    engine::GameObject* anchor = nullptr;
    engine::GameObject* effect = nullptr;
    engine::GameObject* target = nullptr;
    engine::GameObject* rig = nullptr;
    engine::GameObject* overhead = nullptr;
    engine::Image* meter = nullptr;
    playerBIKEControl* bike = nullptr;
};

// Up to and including 0.5 the tilt steers as it is; beyond that it is moved a little towards 1 or
// -1. The cases share one bike, so they also show that the easing starts from the current tilt and
// carries nothing over from the step before.
TEST_F(BikeMotion, TiltIsEasedTowardsFullLockOnlyPastHalfAG) {
    struct Case {
        float tilt;
        float steering;
    };
    // The share of the remaining way to full lock covered in one step, about 0.0033: a tilt of 0.8
    // becomes 0.8 + 0.2 x 0.0033 = 0.80067.
    const float t = 0.02f / 6.0f;
    const std::vector<Case> cases{
        {0.0f, 0.0f},
        {0.5f, 0.5f},
        {-0.5f, -0.5f},
        {0.3f, 0.3f},
        {0.8f, 0.8f + 0.2f * t},
        {-0.8f, -0.8f - 0.2f * t},
    };
    for (const Case& c : cases) {
        tiltPhone(c.tilt);
        step();
        // The factors besides the steering come to 2 x 0.02 x 35 = 1.4, so a tilt of 0.3 gives
        // 0.42 and the eased 0.8 gives about 1.1209. The tolerance is far below the 0.0009 that
        // the easing adds.
        EXPECT_NEAR(playerBIKEControl::movementstatic.x, 2.0f * c.steering * 0.02f * 35.0f, 1e-6f) << c.tilt;
    }
}

TEST_F(BikeMotion, LateralSpeedIsProportionalToTheStep) {
    tiltPhone(0.3f);
    step();
    const float atFullStep = playerBIKEControl::movementstatic.x;
    // Both the fixed step and the frame are halved, so the frame still holds one step; the lateral
    // speed then falls from 0.42 to 0.21.
    engine().time().setFixedDeltaTime(0.01f);
    engine().frame(0.01);
    EXPECT_NEAR(playerBIKEControl::movementstatic.x, atFullStep / 2.0f, 1e-6f);
    EXPECT_NEAR(atFullStep, 0.42f, 1e-6f);
}

// The multiplier acts on the forward part alone: z is 10 x 2 = 20 and becomes 60 after turnSpeed,
// while x stays 0.42 before turnSpeed and 1.26 after it.
TEST_F(BikeMotion, VelocityIsTheMovementTimesTurnSpeed) {
    bike->carSpeed = 10.0f;
    bike->turnSpeed = 3.0f;
    tiltPhone(0.3f);
    step();
    playerBIKEControl::isDoubleSpeed = 2.0f;
    step();
    EXPECT_FLOAT_EQ(playerBIKEControl::movementstatic.z, 20.0f) << "carSpeed x isDoubleSpeed, before turnSpeed";
    EXPECT_NEAR(rb->velocity().z, 60.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 0.42f * 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rb->velocity().y, 0.0f);
}

// Euler angles read from 0 to 360, so the body's yaw of -5.04 comes back as 354.96 and has to pass
// through signedAngle; the rig's roll is -0.84.
TEST_F(BikeMotion, BodyYawsAndRigRollsWithTheLateralVelocity) {
    tiltPhone(0.3f);  // vx = 0.42
    step();
    EXPECT_NEAR(signedAngle(body->transform().eulerAngles().y), -6.0f * 2.0f * 0.42f, 1e-3f);
    EXPECT_NEAR(signedAngle(rig->transform().eulerAngles().z), -(0.42f * 2.0f), 1e-3f);
    EXPECT_NEAR(signedAngle(rig->transform().eulerAngles().y), 0.0f, 1e-4f);
}

// 100 degrees per second over 0.02 s is 2 degrees a step. Five steps keep the angle well under 90,
// where an x angle still reads back unambiguously.
TEST_F(BikeMotion, WheelsSpinBackwardsAboutTheirOwnXByWheelSpeedPerSecond) {
    bike->wheelSpeed = 100.0f;
    step();
    EXPECT_NEAR(signedAngle(wheel->transform().localEulerAngles().x), -2.0f, 1e-3f);
    step(4);
    EXPECT_NEAR(signedAngle(wheel->transform().localEulerAngles().x), -10.0f, 1e-3f);
}

TEST_F(BikeMotion, LimitsPutTheBikeBackAndHeightIsForcedToZero) {
    struct Case {
        engine::Vec3 start;
        float x;
    };
    // The third start lies within the limits, so its x must survive while its height is still
    // removed; z stays 12 in all three.
    for (const Case& c : {Case{{40.0f, 3.0f, 12.0f}, 15.0f}, Case{{-30.0f, -2.0f, 12.0f}, -20.0f},
                          Case{{1.0f, 5.0f, 12.0f}, 1.0f}}) {
        rb->setPosition(c.start);
        step();
        const engine::Vec3 p = bike->transform().position();
        EXPECT_NEAR(p.x, c.x, 1e-4f) << c.start.x;
        EXPECT_NEAR(p.y, 0.0f, 1e-4f) << c.start.x;
        EXPECT_NEAR(p.z, 12.0f, 1e-4f) << c.start.x;
    }
}

// Readers of thisPosition are one step behind the bike: after the first step it still says 0
// although the bike has moved 10 x 0.02 = 0.2.
TEST_F(BikeMotion, PublishesThePositionTakenBeforeTheStepMoves) {
    bike->carSpeed = 10.0f;
    step();
    EXPECT_NEAR(playerBIKEControl::thisPosition.z, 0.0f, 1e-4f);
    const float afterFirst = bike->transform().position().z;
    EXPECT_NEAR(afterFirst, 0.2f, 1e-3f);
    step();
    EXPECT_NEAR(playerBIKEControl::thisPosition.z, afterFirst, 1e-5f);
}

TEST_F(BikeMotion, OverheadCameraFollowsOnlyInTheTimeTrialFlags) {
    struct Case {
        std::uint32_t flag;
        bool follows;
    };
    const std::vector<Case> cases{{0, false},
                                  {game::kSingle, false},
                                  {game::kTwoway, false},
                                  {game::kTimetrail100two, false},
                                  {game::kTimetrail, true},
                                  {game::kTimetrail100, true}};
    for (const Case& c : cases) {
        // A fresh session for each case, so that the flag under test is the one that is set. With
        // the bike at z 100 a following camera ends at height 22 and 25 behind, at z 75.
        game::rideSession = {};
        game::rideSession.flags.apply(c.flag, 0);
        overhead->transform().setPosition({7.0f, 7.0f, 7.0f});
        rb->setPosition({0.0f, 0.0f, 100.0f});
        step();
        const engine::Vec3 p = overhead->transform().position();
        if (c.follows) {
            EXPECT_NEAR(p.x, 0.0f, 1e-4f);
            EXPECT_NEAR(p.y, 22.0f, 1e-4f);
            EXPECT_NEAR(p.z, 75.0f, 1e-3f);
        } else {
            EXPECT_EQ(p, (engine::Vec3{7.0f, 7.0f, 7.0f}));
        }
    }
}

// The flag is a one-shot request: the step that sees it clears it, and a repeat in the later steps
// would raise the count above 1.
TEST_F(BikeMotion, CrashSoundRequestedByTrafficPlaysOnceNextFrame) {
    playerBIKEControl::carcrashtime = true;
    step();
    EXPECT_FALSE(playerBIKEControl::carcrashtime);
    step(3);
    EXPECT_EQ(audio().count("crash"), 1u);
}

TEST_F(BikeMotion, NitrousEffectShowsOnlyWhileTheSpeedMultiplierIsNotOne) {
    ASSERT_EQ(bike->particleParent.get(), effect);
    step();
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_FALSE(bike->isUsingNitrous);

    playerBIKEControl::isDoubleSpeed = 2.0f;
    step();
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_TRUE(bike->isUsingNitrous);
    // The anchor eases 10% of the way per frame towards the tilt chosen the frame before.
    EXPECT_NEAR(signedAngle(anchor->transform().eulerAngles().x), 0.0f, 1e-3f);
    step();
    EXPECT_NEAR(signedAngle(anchor->transform().eulerAngles().x), -1.0f, 0.02f);
    // The remaining angle shrinks to 0.9 of itself per step, so after these steps about 0.016 of
    // the 10 degrees is left, within the tolerance.
    step(60);
    EXPECT_NEAR(signedAngle(anchor->transform().eulerAngles().x), -10.0f, 0.05f);

    playerBIKEControl::isDoubleSpeed = 1.0f;
    step(60);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_NEAR(signedAngle(anchor->transform().eulerAngles().x), 0.0f, 0.05f);
}

TEST_F(BikeMotion, LastActiveEffectInDepthFirstOrderIsTheNitrous) {
    playerBIKEControl* second = nullptr;
    {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& other = make("bike2");
        engine::GameObject& first = make("FlameEffect", &other);
        make("SparkEffect", &first);
        // Last in the order but inactive; it would win if hidden objects counted. The exhaust
        // after it is active but does not carry the effect name.
        make("LateEffect", &other).setActive(false);
        make("exhaust", &other);
        second = &other.addComponent<playerBIKEControl>();
    }
    ASSERT_TRUE(second->particleParent);
    EXPECT_EQ(second->particleParent->name(), "SparkEffect");
}

TEST_F(BikeMotion, DeadBikeNeitherMovesNorSpinsNorFillsItsMeter) {
    bike->carSpeed = 10.0f;
    bike->wheelSpeed = 100.0f;
    tiltPhone(0.8f);
    // Half full, so that both filling and draining would show.
    meter->setFillAmount(0.5f);
    step(5);
    bike->currentState = playerBIKEControl::Playerdead;
    // The body would otherwise coast on the velocity of its last living step, and the position
    // check could not tell that from the control moving it.
    rb->setVelocity(engine::Vec3{0.0f});
    const engine::Vec3 published = playerBIKEControl::thisPosition;
    const engine::Vec3 movement = playerBIKEControl::movementstatic;
    const engine::Quat wheelTurn = wheel->transform().localRotation();
    const float fill = meter->fillAmount();
    const engine::Vec3 at = bike->transform().position();
    step(50);
    EXPECT_EQ(playerBIKEControl::thisPosition, published);
    EXPECT_EQ(playerBIKEControl::movementstatic, movement);
    EXPECT_EQ(wheel->transform().localRotation(), wheelTurn);
    EXPECT_FLOAT_EQ(meter->fillAmount(), fill);
    EXPECT_NEAR(glm::length(bike->transform().position() - at), 0.0f, 1e-4f);
    EXPECT_FALSE(bike->isbikefalldown);
    EXPECT_FALSE(bike->isInvoking("bringBikeToGround")) << "only a bike showing nitrous is brought down";
}

TEST_F(BikeMotion, DeadBikeWithNitrousShownIsBroughtToGroundAfterPointThreeSeconds) {
    playerBIKEControl::isDoubleSpeed = 2.0f;
    step();
    ASSERT_TRUE(bike->isUsingNitrous);
    bike->currentState = playerBIKEControl::Playerdead;
    step();
    EXPECT_FALSE(bike->isbikefalldown);
    EXPECT_TRUE(bike->isInvoking("bringBikeToGround"));
    // Together with the first dead frame this is one step short of the 0.3 s delay, which is 15
    // steps of 0.02 s; the next step has to fire it.
    step(14);
    EXPECT_TRUE(bike->isUsingNitrous) << "a dead bike no longer runs the nitrous effect";
    step();  // 0.3 s after the first dead frame
    EXPECT_TRUE(bike->isbikefalldown);
    EXPECT_FALSE(bike->isUsingNitrous);
    step();
    EXPECT_FALSE(bike->isbikefalldown) << "cleared again, and with the nitrous off nothing is scheduled";
    EXPECT_FALSE(bike->isInvoking("bringBikeToGround"));
}

}  // namespace
