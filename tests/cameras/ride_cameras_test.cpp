/*
 * Checks four camera components on bare scenes: the following rig with its pedal-driven field of
 * view, the crash tumble, the switchable bike views and the follower that drifts with the ride. No
 * test here creates a player bike; pedals, crash flag and movement are statics that the tests
 * write by hand before they step the engine. Because statics and the ride session outlive a case,
 * the loops set or reset them before each step. Expected values are mostly a rate per second times
 * the step length, so kDt has to agree with the fixture's step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bike/player_bike_control.hpp"
#include "cameras/bike_camera.hpp"
#include "cameras/camerhit.hpp"
#include "cameras/smooth.hpp"
#include "cameras/smooth_follow.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/render_components.hpp"
#include "testing/bike_rig.hpp"

using game::GamePlayController;

namespace {

constexpr float kDt = 0.02f;

float signedAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// Follower and camera sit on the same object, and the follower starts without a target, so the
// field-of-view test sees the zoom without the rig being moved.
class RideCameras : public ::testing::Test, public testing_support::RideServicesFixture {
protected:
    RideCameras() {
        engine::Scene::BuildScope scope(scene());
        rig = &make("Cameras");
        camera = &rig->addComponent<engine::Camera>();
        follow = &rig->addComponent<game::smooth>();
    }

    engine::GameObject* rig = nullptr;
    engine::Camera* camera = nullptr;
    game::smooth* follow = nullptr;
};

// The rates add up where two rules apply: braking from 65 loses 11 per second, the 8 of the brake
// plus the 3 of the drift back to rest. With both pedals down the view holds still at whatever it
// was.
TEST_F(RideCameras, FieldOfViewFollowsThePedals) {
    struct Case {
        bool throttle, brake;
        float start;
        float firstStep;  // change after one step
        // The view moves in whole steps and may stop up to one step beyond a threshold: 70 to
        // 70.06 under throttle. At rest anything from 60 to 61 is left alone, so coming from above
        // it stops near 61 and from below near 60.
        float low, high;  // where it settles
    };
    const std::vector<Case> cases{
        {true, false, 50.0f, 6.0f * kDt, 70.0f, 70.0f + 3.0f * kDt},
        {true, false, 65.0f, 3.0f * kDt, 70.0f, 70.0f + 3.0f * kDt},
        {false, false, 65.0f, -3.0f * kDt, 61.0f - 3.0f * kDt, 61.0f},
        {false, false, 50.0f, 3.0f * kDt, 60.0f, 60.0f + 3.0f * kDt},
        {false, true, 65.0f, -11.0f * kDt, 48.0f - 8.0f * kDt, 48.0f},
        {false, true, 55.0f, -8.0f * kDt, 48.0f - 8.0f * kDt, 48.0f},
        {true, true, 55.0f, 0.0f, 55.0f, 55.0f},
        {true, true, 72.0f, 0.0f, 72.0f, 72.0f},
    };
    for (const Case& c : cases) {
        game::smooth::camerafov = c.throttle;
        game::smooth::brake = c.brake;
        camera->fieldOfView = c.start;
        step();
        EXPECT_NEAR(camera->fieldOfView, c.start + c.firstStep, 1e-4f) << c.throttle << c.brake << c.start;
        // Ten seconds. The longest way, 50 to 70, takes less than seven even at 3 degrees per
        // second.
        step(500);
        EXPECT_GE(camera->fieldOfView, c.low - 1e-4f) << c.throttle << c.brake << c.start;
        EXPECT_LE(camera->fieldOfView, c.high + 1e-4f) << c.throttle << c.brake << c.start;
    }
}

// The wanted place is 10 behind the target along the damped yaw and 5 above it, here at height 1 +
// 5 = 6. A damping of 25 times 0.02 covers half the way, giving a yaw of 15 out of 30; a damping
// of 0 keeps the rig's own yaw or height.
TEST_F(RideCameras, RigFollowsBehindTheTargetWithItsDamping) {
    engine::GameObject& bike = make("small_truck");
    bike.transform().setPosition({3.0f, 1.0f, 100.0f});
    bike.transform().setEulerAngles({0.0f, 30.0f, 0.0f});
    follow->target = bike;
    rig->transform().setPosition({0.0f, 2.0f, 0.0f});

    struct Case {
        float rotationDamping, heightDamping;
        float yaw;     // of the offset direction
        float height;  // after one step
    };
    // A damping times the step of 1 or more jumps straight to the wanted value.
    const std::vector<Case> cases{
        {0.0f, 0.0f, 0.0f, 2.0f},
        {0.0f, 100.0f, 0.0f, 6.0f},
        {100.0f, 100.0f, 30.0f, 6.0f},
        {25.0f, 0.0f, 15.0f, 2.0f},  // half way, from the rig's own yaw of 0
    };
    for (const Case& c : cases) {
        follow->rotationDamping = c.rotationDamping;
        follow->heightDamping = c.heightDamping;
        // The damped height starts from where the rig is, so it must be put back to 2. The yaw
        // needs no reset because the follower does not turn the rig.
        rig->transform().setPosition({0.0f, 2.0f, 0.0f});
        step();
        const engine::Vec3 expected =
            engine::Vec3{3.0f, c.height, 100.0f} - engine::fromEuler(0.0f, c.yaw, 0.0f) * engine::kForward * 10.0f;
        const engine::Vec3 p = rig->transform().position();
        EXPECT_NEAR(p.x, expected.x, 1e-3f) << c.rotationDamping << "/" << c.heightDamping;
        EXPECT_NEAR(p.y, expected.y, 1e-3f) << c.rotationDamping << "/" << c.heightDamping;
        EXPECT_NEAR(p.z, expected.z, 1e-3f) << c.rotationDamping << "/" << c.heightDamping;
        EXPECT_NEAR(signedAngle(rig->transform().eulerAngles().y), 0.0f, 1e-4f) << "the rig's rotation is not set";
    }
}

// The target is far away and the view is off its resting range, so both would change if the
// disabled component still ran.
TEST_F(RideCameras, DisabledFollowLeavesRigAndViewAlone) {
    engine::GameObject& bike = make("small_truck");
    bike.transform().setPosition({0.0f, 0.0f, 100.0f});
    follow->target = bike;
    camera->fieldOfView = 65.0f;
    follow->setEnabled(false);
    step(10);
    EXPECT_EQ(rig->transform().position(), engine::Vec3{0.0f});
    EXPECT_FLOAT_EQ(camera->fieldOfView, 65.0f);
}

// The static hitcamera is both trigger and state: setting it starts the tumble, and the component
// clears it after two seconds. The rigid body is added at the first tumbling step, and the turn is
// 3 degrees a step, 15 after five.
TEST_F(RideCameras, CrashTumbleLastsTwoSecondsFromItsFirstStep) {
    engine::GameObject& crashCam = make("crashcam");
    crashCam.addComponent<game::camerhit>();
    step();
    EXPECT_EQ(crashCam.getComponent<engine::Rigidbody>(), nullptr) << "idle until a crash";

    game::camerhit::hitcamera = true;
    step();
    engine::Rigidbody* rb = crashCam.getComponent<engine::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_NEAR(rb->velocity().z, 40.0f, 1.0f);
    EXPECT_NEAR(signedAngle(crashCam.transform().eulerAngles().x), 3.0f, 0.05f);
    step(4);
    EXPECT_NEAR(signedAngle(crashCam.transform().eulerAngles().x), 15.0f, 0.1f);
    // The tumble runs on every step, but the body must be added once.
    EXPECT_EQ(crashCam.getComponents<engine::Rigidbody>().size(), 1u);

    step(94);  // 1.98 s after the first step
    EXPECT_TRUE(game::camerhit::hitcamera);
    step(2);
    EXPECT_FALSE(game::camerhit::hitcamera);
    // The routines of the later steps fire up to 4 s and change nothing more.
    const engine::Quat settled = crashCam.transform().rotation();
    // Another 2.2 s, which takes the run past the last routine at 4 s.
    step(110);
    EXPECT_FALSE(game::camerhit::hitcamera);
    EXPECT_EQ(crashCam.getComponents<engine::Rigidbody>().size(), 1u);
    EXPECT_NEAR(glm::dot(settled, crashCam.transform().rotation()), 1.0f, 1e-3f)
        << "no more turning after the tumble";
}

// Offsets and rotations are parallel lists, one pair per view, chosen by camIndex. The component
// sits on one object and turns another, the one in thisTransform.
class BikeCameraViews : public ::testing::Test, public testing_support::RideServicesFixture {
protected:
    BikeCameraViews() {
        engine::Scene::BuildScope scope(scene());
        view = &make("viewcam");
        views = &make("views").addComponent<game::BIKECamera>();
        views->thisTransform = view;
        views->OffectTypes = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
        views->camRotations = {{10, 0, 0}, {0, 90, 0}, {0, 180, 0}};
    }
    engine::GameObject* view = nullptr;
    game::BIKECamera* views = nullptr;
};

TEST_F(BikeCameraViews, ChangeCameraCyclesAndTheViewIsAppliedAfterTheFrame) {
    views->camIndex = 1;
    step();
    EXPECT_EQ(game::BIKECamera::Static.get(), views);
    EXPECT_EQ(views->offset, (engine::Vec3{3, 4, 5}));
    EXPECT_NEAR(view->transform().eulerAngles().y, 90.0f, 1e-3f);

    // Changing the view moves the index alone; offset and rotation follow at the next step. The
    // direct call goes from 1 to 2, and the command, taking the same path as a button, wraps 2 to
    // 0.
    views->ChangeCamera();
    EXPECT_EQ(views->camIndex, 2);
    views->onCommand("ChangeCamera");
    EXPECT_EQ(views->camIndex, 0) << "past the last view it wraps to the first";
    step();
    EXPECT_EQ(views->offset, (engine::Vec3{0, 1, 2}));
    EXPECT_NEAR(signedAngle(view->transform().eulerAngles().x), 10.0f, 1e-3f);
}

// The index of 3 points past the empty lists, so neither the step nor the change may read from
// them.
TEST_F(BikeCameraViews, NoViewsMeansIndexZeroAndNothingApplied) {
    views->OffectTypes.clear();
    views->camRotations.clear();
    views->camIndex = 3;
    step();
    views->ChangeCamera();
    EXPECT_EQ(views->camIndex, 0);
    step();
    EXPECT_EQ(views->offset, engine::Vec3{0.0f});
}

class SmoothFollowing : public ::testing::Test, public testing_support::RideServicesFixture {};

// The drift is half of movementstatic.z per step and is not scaled by time: three steps of 10 / 2
// give 15. The sideways 5 is ignored, so x stays 1.
TEST_F(SmoothFollowing, DriftsHalfTheSpeedValuePerStepOnlyUnderItsFlags) {
    struct Case {
        void (*setup)();  // turns on one flag, or none
        bool moves;
    };
    const std::vector<Case> cases{{[] {}, false},
                                  {[] { GamePlayController::timetrail = true; }, false},
                                  {[] { GamePlayController::timetrail100 = true; }, false},
                                  {[] { GamePlayController::levelsmode = true; }, false},
                                  {[] { GamePlayController::policemode = true; }, true},
                                  {[] { GamePlayController::single = true; }, true},
                                  {[] { GamePlayController::twoway = true; }, true},
                                  {[] { GamePlayController::mainmenu = true; }, true}};
    engine::GameObject& follower = make("follower");
    follower.addComponent<game::SmoothFollow>();
    for (const Case& c : cases) {
        game::rideSession = {};
        c.setup();
        game::playerBIKEControl::movementstatic = {5.0f, 0.0f, 10.0f};
        follower.transform().setPosition({1.0f, 2.0f, 0.0f});
        step(3);
        EXPECT_EQ(follower.transform().position(), (engine::Vec3{1.0f, 2.0f, c.moves ? 15.0f : 0.0f}));
    }
}

// With a rigid body the follower is held at the origin instead of drifting, even though its flag
// is on: height and z go to 0 and x is kept from -19 to 15, so 30 becomes 15, -40 becomes -19 and
// 2 stays.
TEST_F(SmoothFollowing, RigidBodyIsKeptWithinTheRoadAtTheOrigin) {
    GamePlayController::single = true;
    game::playerBIKEControl::movementstatic = {0.0f, 0.0f, 10.0f};
    engine::GameObject& follower = make("follower");
    auto& rb = follower.addComponent<engine::Rigidbody>();
    rb.setUseGravity(false);
    follower.addComponent<game::SmoothFollow>();
    for (const engine::Vec3 start : {engine::Vec3{30.0f, 4.0f, 50.0f}, engine::Vec3{-40.0f, -1.0f, 9.0f},
                                     engine::Vec3{2.0f, 3.0f, 7.0f}}) {
        rb.setPosition(start);
        step();
        const engine::Vec3 p = follower.transform().position();
        EXPECT_NEAR(p.x, start.x > 15.0f ? 15.0f : (start.x < -19.0f ? -19.0f : start.x), 1e-4f);
        EXPECT_NEAR(p.y, 0.0f, 1e-4f);
        EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    }
}

}  // namespace
