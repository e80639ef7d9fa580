/*
 * Checks how a traffic vehicle drives, turns its wheels, stops, reacts to contacts and disappears
 * once it is out of view behind the bike. Motion and contact cases run real physics steps and
 * count frames up to the event. The view cases add the visibility pass and switch a camera off to
 * make the vehicle unseen. Bike state reaches the vehicle through static fields of the bike
 * control, which tests write or read directly, and weak references show when an object is really
 * gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/physics/rigidbody.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/visibility.hpp"
#include "traffic/traffic_car.hpp"
#include "traffic/traffic_fixture.hpp"

using game::playerBIKEControl;
using game::trafficCar;

namespace {

engine::MeshRef cubeMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "cube";
    // The nesting fixes the vertex numbers: 4 for positive x, plus 2 for positive y, plus 1 for
    // positive z. Vertex 5 is therefore (1, -1, 2). Changing the loop order would break the index
    // list below.
    for (float px : {-1.0f, 1.0f}) {
        for (float py : {-1.0f, 1.0f}) {
            for (float pz : {-2.0f, 2.0f}) {
                mesh->positions.push_back({px, py, pz});
                mesh->normals.push_back(glm::normalize(engine::Vec3{px, py, pz}));
                mesh->colors.push_back(engine::Color::white());
            }
        }
    }
    // Two triangles per face, in the order -x, +x, -y, +y, -z, +z. The first six indices use only
    // vertices 0 to 3, which share x = -1.
    mesh->indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                     2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
    mesh->finish();
    return mesh;
}

class TrafficVehicle : public ::testing::Test, public traffic_testing::TrafficFixture {
protected:
    trafficCar& car(engine::GameObject& o, float speed) {
        auto& c = o.addComponent<trafficCar>();
        c.speed = speed;
        return c;
    }

    // A body that reports solid contacts without gravity pulling it off the road.
    engine::GameObject& bodyBox(const char* name, const char* tag, engine::Vec3 position, engine::Vec3 size) {
        engine::GameObject& o = solidBox(name, tag, position, size);
        o.addComponent<engine::Rigidbody>().setUseGravity(false);
        return o;
    }
};

TEST_F(TrafficVehicle, DrivesAlongItsOwnForwardAxisWithoutClamping) {
    struct Case {
        float yaw;
        float speed;
        float dz;  // after one second
    };
    for (const Case& c : {Case{0.0f, 10.0f, 10.0f}, Case{180.0f, 10.0f, -10.0f}, Case{0.0f, -5.0f, -5.0f},
                          Case{0.0f, 0.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " speed " << c.speed);
        engine::GameObject& o = make("car");
        o.transform().setPosition({3.24f, 0.0f, 50.0f});
        o.transform().setEulerAngles({0.0f, c.yaw, 0.0f});
        car(o, c.speed);
        // One second in all: 50 steps of 0.02 s at speed 10 give 10 units, so z goes from 50 to
        // 60, or to 40 when the car is turned round.
        frames(60);  // 50 physics steps
        EXPECT_NEAR(o.transform().position().z, 50.0f + c.dz, 1e-3f);
        EXPECT_NEAR(o.transform().position().x, 3.24f, 1e-4f);
        // Destruction takes effect during a frame, so one is run to clear this car away before the
        // next row builds another.
        scene().destroy(o);
        frames(1);
    }
}

TEST_F(TrafficVehicle, SpinsEachWheelTwiceItsTurnSpeedAboutItsOwnAxle) {
    engine::GameObject& o = make("car");
    engine::GameObject& front = make("front", &o);
    engine::GameObject& rear = make("rear", &o);
    trafficCar& c = car(o, 10.0f);
    c.wheelObjs = {front, rear};
    c.wheelTurnSpeed = 15.0f;
    frames(60);
    // Twice 15 degrees per second for one second, about the wheel's local x axis.
    const engine::Quat expected = engine::fromEuler(30.0f, 0.0f, 0.0f);
    for (engine::GameObject* w : {&front, &rear}) {
        // A quaternion and its negative describe the same rotation, hence the absolute value. The
        // limit allows about half a degree of error; a wheel turned by only 15 degrees would give
        // 0.991 and fail.
        EXPECT_GT(std::abs(glm::dot(w->transform().localRotation(), expected)), 1.0f - 1e-5f) << w->name();
    }
}

TEST_F(TrafficVehicle, StopCarByMessageHaltsMotionAndWheelsForGood) {
    engine::GameObject& o = make("car");
    engine::GameObject& wheel = make("wheel", &o);
    trafficCar& c = car(o, 10.0f);
    c.wheelObjs = {wheel};
    c.wheelTurnSpeed = 90.0f;
    // Lets the car and wheel get moving first, so that the standstill below is a change and not
    // the starting state.
    frames(6);
    o.sendMessage("StopCar");
    EXPECT_EQ(c.speed, 0.0f);
    EXPECT_EQ(c.wheelTurnSpeed, 0.0f);
    // Snapshots taken after the stop; they can be compared exactly because a speed of zero adds
    // nothing in later steps.
    const engine::Vec3 at = o.transform().position();
    const engine::Quat turned = wheel.transform().localRotation();
    frames(60);
    EXPECT_EQ(o.transform().position(), at);
    EXPECT_EQ(wheel.transform().localRotation(), turned);
    EXPECT_EQ(programmingErrors(), 0);
}

TEST_F(TrafficVehicle, TwoVehiclesThatTouchBothGoAtTheEndOfThatFrame) {
    engine::GameObject& a = bodyBox("a", "trafficCar", {3.24f, 0.0f, 0.0f}, {2.0f, 2.0f, 4.0f});
    // Any tag that holds "trafficCar" counts for the other vehicle.
    engine::GameObject& b = bodyBox("b", "trafficCar bus", {3.24f, 0.0f, 10.0f}, {2.0f, 2.0f, 4.0f});
    car(a, 5.0f);
    car(b, -5.0f);
    engine::Ref<engine::GameObject> ra = a;
    engine::Ref<engine::GameObject> rb = b;
    engine::LogCapture log;
    // The gap between the boxes is 10 - 2 - 2 = 6 and they close at 10 per second, so contact is
    // due after about 30 frames of 1/50 s. The limit of 100 ends the loop if they never meet.
    int frame = 0;
    while (ra && rb && frame++ < 100) frames(1, 50);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb) << "both removed in the same frame";
    EXPECT_GT(frame, 20) << "not before they met";
    // Each vehicle handles the contact for itself, so each line appears twice.
    EXPECT_EQ(log.count("speed nomalized"), 2u);
    EXPECT_EQ(log.count("collosion car destroyed"), 2u);
}

TEST_F(TrafficVehicle, TouchingTheBikeStopsItFlagsTheCrashAndGoesAfterFourTenths) {
    // The bike's control lives on "small_truck"; its body is another object tagged "Player".
    // Switched off before it wakes, so only its fields take part.
    engine::Ref<engine::GameObject> truckRef;
    {
        engine::Scene::BuildScope quiet(scene());
        engine::GameObject& truck = make("small_truck");
        auto& control = truck.addComponent<playerBIKEControl>();
        // Any speed other than zero will do: the crash has to bring it down to 0.
        control.carSpeed = 5.0f;
        control.setEnabled(false);
        truckRef = truck;
    }
    engine::GameObject& truck = *truckRef;
    // Its near face is at z = 7 and the car's front at z = 2, so at speed 10 the contact comes
    // after about half a second, or 25 frames.
    bodyBox("bikebody", "Player", {3.24f, 0.0f, 8.0f}, {1.0f, 2.0f, 2.0f});
    engine::GameObject& v = bodyBox("car", "trafficCar", {3.24f, 0.0f, 0.0f}, {2.0f, 2.0f, 4.0f});
    car(v, 10.0f);
    engine::Ref<engine::GameObject> rv = v;
    engine::LogCapture log;
    int frame = 0;
    while (!playerBIKEControl::carcrashtime && frame++ < 100) frames(1, 50);
    ASSERT_TRUE(playerBIKEControl::carcrashtime);
    EXPECT_EQ(truck.getComponent<playerBIKEControl>()->carSpeed, 0.0f);
    EXPECT_TRUE(log.contains("collosion car destroyed"));
    // 19 frames of 0.02 s make 0.38 s; the next one reaches 0.4 s.
    frames(19, 50);
    EXPECT_TRUE(rv) << "still there 0.38 s after the contact";
    frames(1, 50);
    EXPECT_FALSE(rv);
}

// Leaving every camera's view removes a vehicle only once the bike is past it.
struct ViewCase {
    const char* name;
    // The vehicle stands at z = 20 and must have a smaller z than the bike to go, so a bike at
    // exactly 20 leaves it in place.
    float bikeZ;
    bool removed;
};

class LeavingTheView : public ::testing::TestWithParam<ViewCase>, public traffic_testing::TrafficFixture {};

TEST_P(LeavingTheView, RemovedOneSecondLaterOnlyWhenBehindTheBike) {
    const ViewCase& c = GetParam();
    constexpr double fps = 64.0;  // frame times add up exactly
    engine().addSystem<engine::VisibilityPass>();
    engine::GameObject& eye = make("eye");
    auto& camera = eye.addComponent<engine::Camera>();
    engine::GameObject& v = make("car");
    v.setTag("trafficCar");
    v.transform().setPosition({0.0f, 0.0f, 20.0f});
    v.addComponent<engine::MeshRenderer>().mesh = cubeMesh();
    v.addComponent<trafficCar>();
    engine::Ref<engine::GameObject> rv = v;
    // No bike control exists in this scene, so the position it would publish is written straight
    // into the static field.
    playerBIKEControl::thisPosition = {0.0f, 0.0f, c.bikeZ};
    // The vehicle has to be seen first, since the rule under test starts from the change from
    // visible to unseen.
    frames(2, fps);
    ASSERT_TRUE(v.getComponent<engine::MeshRenderer>()->isVisible());

    engine::LogCapture log;
    camera.setEnabled(false);
    frames(1, fps);
    EXPECT_TRUE(log.contains("traffic is invisible"));
    // 63 frames after the one that noticed the loss of view come to 0.984 s; the next frame
    // completes the second.
    frames(63, fps);
    EXPECT_TRUE(rv);
    frames(1, fps);
    EXPECT_EQ(!rv, c.removed);
    // A further second shows that a vehicle spared at the first check is not removed later while
    // the bike stays where it is.
    frames(64, fps);
    EXPECT_EQ(!rv, c.removed);
}

// Passing a vehicle that slipped out of the side of the view: it must not stay forever.
TEST_F(TrafficVehicle, VehicleThatLeftTheViewAheadGoesOnceThePassingBikeIsByIt) {
    constexpr double fps = 64.0;
    engine().addSystem<engine::VisibilityPass>();
    auto& camera = make("eye").addComponent<engine::Camera>();
    engine::GameObject& v = make("car");
    v.setTag("trafficCar");
    v.transform().setPosition({0.0f, 0.0f, 20.0f});
    v.addComponent<engine::MeshRenderer>().mesh = cubeMesh();
    v.addComponent<trafficCar>();
    engine::Ref<engine::GameObject> rv = v;
    playerBIKEControl::thisPosition = {0.0f, 0.0f, 10.0f};
    frames(2, fps);
    camera.setEnabled(false);
    frames(128, fps);
    EXPECT_TRUE(rv) << "unseen but ahead: it stays";

    // The camera stays off, so visibility does not change here; only the bike's new position can
    // bring about the removal. 66 frames leave two to spare beyond the one-second wait.
    playerBIKEControl::thisPosition.z = 30.0f;
    frames(66, fps);
    EXPECT_FALSE(rv) << "passed while unseen: gone a second later";
}

// The row name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LeavingTheView,
                         ::testing::Values(ViewCase{"behind", 30.0f, true}, ViewCase{"level", 20.0f, false},
                                           ViewCase{"ahead", 10.0f, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
