/*
 * Moves boxes through trigger volumes and against solid boxes, then checks which contact callbacks
 * each side heard, in what order and how often. Recorders turn a callback into a line naming the
 * other collider's object, such as "enter gate"; the tests run the world for some frames or
 * seconds and compare the lines. Expected counts and end positions follow from speed, box size and
 * a fixed step of 0.02 s. Some tests run two rounds in one world, and switch off the first round's
 * objects so that they cannot touch those of the second.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

// Moves its object along z through its transform once per fixed step.
class Mover final : public engine::Behaviour<Mover> {
public:
    float speed = 5.0f;
    void fixedUpdate() override { transform().translate(Vec3{0.0f, 0.0f, speed * time().deltaTime()}, engine::Space::World); }
    std::string_view className() const override { return "Mover"; }
};

bool onlyStaysBetween(const std::vector<std::string>& log, const std::string& stay) {
    // Writing i + 1 < size() rather than i < size() - 1 keeps an empty log from wrapping round to
    // a huge bound. Logs of up to two lines give true, so the caller checks the length first.
    for (std::size_t i = 1; i + 1 < log.size(); ++i) {
        if (log[i] != stay) return false;
    }
    return true;
}

TEST_F(PhysicsTest, TriggerVolumeIsEnteredStayedInAndLeftOnce) {
    BoxCollider& gate = box("gate", {0, 0, 5}, {2, 2, 2}, true);
    Rigidbody& rider = body("rider", {0, 0, 0}, {0, 0, 5});
    Recorder& riderLog = recorder(rider);
    Recorder& gateLog = recorder(gate);

    seconds(2.5);

    // Inside from z 3.5 to 6.5 at 5 per second: about 30 steps.
    for (auto [log, other] : {std::pair{&riderLog, std::string("gate")}, std::pair{&gateLog, std::string("rider")}}) {
        ASSERT_GE(log->log.size(), 3u);
        EXPECT_EQ(log->log.front(), "enter " + other);
        EXPECT_EQ(log->log.back(), "exit " + other);
        EXPECT_TRUE(onlyStaysBetween(log->log, "stay " + other));
        EXPECT_EQ(log->count("enter " + other), 1);
        EXPECT_EQ(log->count("exit " + other), 1);
        // The 3 units at 5 per second take 0.6 s, or 30 steps; the first reports the enter, which
        // leaves about 29 stays. The margin allows for the step in which each edge falls.
        EXPECT_NEAR(log->count("stay " + other), 29, 2);
    }
    EXPECT_NEAR(rider.position().z, 12.5f, 0.05f);
    EXPECT_NEAR(rider.transform().position().z, 12.5f, 0.05f);
}

TEST_F(PhysicsTest, SolidContactStartsAndEnds) {
    BoxCollider& wall = box("wall", {0, 0, 5}, {4, 4, 1});
    Rigidbody& ball = body("ball", {0, 0, 0}, {0, 0, 5});
    Recorder& ballLog = recorder(ball);
    Recorder& wallLog = recorder(wall);
    engine::Ref<Rigidbody> ballRef(ball);
    // Bounce back by hand as soon as it touches.
    ballLog.then = [ballRef](const std::string& line) {
        // Turned round from inside the callback, so the world must accept a velocity change while
        // it is handing out events.
        if (line == "start wall") ballRef->setVelocity({0, 0, -5});
    };

    seconds(3.0);

    // Recorder has no override for a solid contact that goes on, so just the start and the end are
    // logged.
    EXPECT_EQ(ballLog.log, (std::vector<std::string>{"start wall", "end wall"}));
    EXPECT_EQ(wallLog.log, (std::vector<std::string>{"start ball", "end ball"}));
    ASSERT_EQ(ballLog.collisions.size(), 1u);
    EXPECT_EQ(ballLog.collisions[0].collider, &wall);
    EXPECT_EQ(ballLog.collisions[0].gameObject, &wall.gameObject());
    // The wall has no rigid body, so the ball's side is given null here, while the wall's side is
    // given the ball's body below.
    EXPECT_EQ(ballLog.collisions[0].rigidbody, nullptr);
    // The wall is 1 deep around z 5, so its near face is at 5 - 0.5 = 4.5.
    EXPECT_NEAR(ballLog.collisions[0].point.z, 4.5f, 0.1f);
    ASSERT_EQ(wallLog.collisions.size(), 1u);
    EXPECT_EQ(wallLog.collisions[0].collider, ball.gameObject().getComponent<BoxCollider>());
    EXPECT_EQ(wallLog.collisions[0].gameObject, &ball.gameObject());
    EXPECT_EQ(wallLog.collisions[0].rigidbody, &ball);
    EXPECT_LT(ball.position().z, 0.0f);
}

TEST_F(PhysicsTest, RestingContactStartsOnceAndHolds) {
    box("ground", {0, -0.5f, 0}, {20, 1, 20});
    Rigidbody& crate = body("crate", {0, 0.6f, 0});
    crate.setUseGravity(true);
    Recorder& log = recorder(crate);

    seconds(5.0);

    // The ground's top is at -0.5 + 0.5 = 0, so a unit crate let go at 0.6 falls 0.1 and rests at
    // 0.5. An "end ground" or a second start from a bounce or jitter would fail the exact list.
    EXPECT_EQ(log.log, std::vector<std::string>{"start ground"});
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);
}

// The two destroying ways end the collider's life, so a Ref to it goes empty; Disable and
// Deactivate take it out of the world but leave it alive.
enum class Removal { DestroyComponent, Disable, Deactivate, DestroyObject };
enum class Which { Gate, Rider };

struct RemovalCase {
    // Becomes part of the test's name through CaseName, so it must be unique and hold just
    // letters, digits or underscores.
    const char* name;
    Which which;
    Removal how;
};

class ColliderRemovedMidContact : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(ColliderRemovedMidContact, GivesNoEventAfterwards) {
    const RemovalCase& param = GetParam();
    BoxCollider& gate = box("gate", {0, 0, 0}, {4, 4, 4}, true);
    Rigidbody& rider = body("rider", {0, 0, 0});
    Recorder& gateLog = recorder(gate);
    Recorder& riderLog = recorder(rider);
    // Destroying an object takes its recorder along, so the lines are read from these shared lists
    // once the run is over.
    auto gateLines = std::make_shared<std::vector<std::string>>();
    auto riderLines = std::make_shared<std::vector<std::string>>();
    gateLog.mirror = gateLines;
    riderLog.mirror = riderLines;
    engine::Ref<BoxCollider> target(param.which == Which::Gate ? gate
                                                               : *rider.gameObject().getComponent<BoxCollider>());
    // Removed from inside the very first callback of the contact.
    gateLog.then = [target, how = param.how](const std::string&) {
        BoxCollider* c = target.get();
        if (!c) return;
        switch (how) {
            case Removal::DestroyComponent: c->destroy(*c); break;
            case Removal::Disable: c->setEnabled(false); break;
            case Removal::Deactivate: c->gameObject().setActive(false); break;
            case Removal::DestroyObject: c->destroy(c->gameObject()); break;
        }
    };

    seconds(1.0);

    // The event under way still reaches both sides; nothing follows it, no exit either.
    EXPECT_EQ(*gateLines, std::vector<std::string>{"enter rider"});
    // The gate is registered first and hears first, so the removal falls between the two sides of
    // this one event; the rider must still get its half.
    EXPECT_EQ(*riderLines, std::vector<std::string>{"enter gate"});
    // Gate and rider hold the only two colliders; whichever way one is removed, the world must
    // count just the other.
    EXPECT_EQ(world.colliderCount(), 1u);
    if (param.how == Removal::DestroyComponent || param.how == Removal::DestroyObject) {
        EXPECT_FALSE(target);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ColliderRemovedMidContact,
                         ::testing::Values(RemovalCase{"DestroyGateCollider", Which::Gate, Removal::DestroyComponent},
                                           RemovalCase{"DisableGateCollider", Which::Gate, Removal::Disable},
                                           RemovalCase{"DeactivateGate", Which::Gate, Removal::Deactivate},
                                           RemovalCase{"DestroyGate", Which::Gate, Removal::DestroyObject},
                                           RemovalCase{"DisableRiderCollider", Which::Rider, Removal::Disable},
                                           RemovalCase{"DestroyRider", Which::Rider, Removal::DestroyObject}),
                         CaseName{});

TEST_F(PhysicsTest, DisabledColliderIsSilentAndEntersAfreshWhenEnabledAgain) {
    BoxCollider& gate = box("gate", {0, 0, 0}, {4, 4, 4}, true);
    Rigidbody& rider = body("rider", {0, 0, 0});
    Recorder& riderLog = recorder(rider);

    frames(12);
    EXPECT_EQ(riderLog.count("enter gate"), 1);
    const int staysBefore = riderLog.count("stay gate");
    EXPECT_GT(staysBefore, 5);

    gate.setEnabled(false);
    frames(12);
    EXPECT_EQ(riderLog.count("stay gate"), staysBefore);
    // Disabling drops the contact without an exit, and the pair is forgotten, so enabling the gate
    // below counts as a new enter.
    EXPECT_EQ(riderLog.count("exit gate"), 0);

    gate.setEnabled(true);
    frames(12);
    EXPECT_EQ(riderLog.count("enter gate"), 2);
    EXPECT_GT(riderLog.count("stay gate"), staysBefore);
    EXPECT_EQ(riderLog.count("exit gate"), 0);
}

struct MovedCase {
    const char* name;
    // When false, the standing object gets the body instead, so one of the pair has a body in
    // every case.
    bool moverHasBody;
    // Read only when the mover has a body.
    bool moverKinematic;
    bool standTrigger;  // the object standing still is a trigger (else the mover is)
    bool solid;         // both solid: contact start / end instead of trigger events
};

// A failure names the case, not its bytes.
void PrintTo(const MovedCase& c, std::ostream* os) { *os << c.name; }

class MovedByTransform : public PhysicsTest, public ::testing::WithParamInterface<MovedCase> {};

TEST_P(MovedByTransform, StillProducesEvents) {
    const MovedCase& param = GetParam();
    // In a trigger case exactly one of the two boxes is the trigger. For
    // TriggerWithoutBodyOverBody, solid and standTrigger are both false, so the mover is the
    // trigger and the standing box is solid.
    const bool moverTrigger = !param.solid && !param.standTrigger;
    BoxCollider& mover = box("mover", {0, 0, -5}, Vec3{1.0f}, moverTrigger);
    mover.gameObject().addComponent<Mover>();
    if (param.moverHasBody) {
        auto& rb = mover.gameObject().addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setKinematic(param.moverKinematic);
    }
    BoxCollider& stand = box("stand", {0, 0, 0}, Vec3{2.0f}, !param.solid && param.standTrigger);
    if (!param.moverHasBody) stand.gameObject().addComponent<Rigidbody>().setUseGravity(false);
    Recorder& moverLog = recorder(mover);
    Recorder& standLog = recorder(stand);

    seconds(2.5);

    const std::string begin = param.solid ? "start " : "enter ";
    const std::string finish = param.solid ? "end " : "exit ";
    EXPECT_EQ(moverLog.count(begin + "stand"), 1);
    EXPECT_EQ(moverLog.count(finish + "stand"), 1);
    EXPECT_EQ(standLog.count(begin + "mover"), 1);
    EXPECT_EQ(standLog.count(finish + "mover"), 1);
    if (!param.solid) {
        EXPECT_GT(standLog.count("stay mover"), 10);
    }
    // 2.5 s at 5 per second from -5 gives 7.5: in no case may the standing box hold the mover
    // back, the solid one included.
    EXPECT_NEAR(mover.transform().position().z, 7.5f, 0.1f);
}

// The four flags are, in order, moverHasBody, moverKinematic, standTrigger and solid.
INSTANTIATE_TEST_SUITE_P(Kinds, MovedByTransform,
                         ::testing::Values(MovedCase{"KinematicBodyThroughTrigger", true, true, true, false},
                                           MovedCase{"TriggerWithoutBodyOverBody", false, false, false, false},
                                           MovedCase{"DynamicBodyPlacedByTransform", true, false, true, false},
                                           MovedCase{"KinematicBodyThroughSolid", true, true, false, true}),
                         CaseName{});

TEST_F(PhysicsTest, EventsReachTheColliderObjectAndItsBodyObject) {
    GameObject& bike = make("bike");
    auto& rb = bike.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({0, 0, 5});
    BoxCollider& hull = box("hull", {0, 0, 0}, Vec3{1.0f}, false, &bike);
    BoxCollider& sensor = box("sensor", {0, 0, 1}, Vec3{0.5f}, true, &bike);
    BoxCollider& gate = box("gate", {0, 0, 5}, {4, 4, 1}, true);
    BoxCollider& wall = box("wall", {0, 0, 12}, {4, 4, 1});
    Recorder& bikeLog = recorder(bike);
    Recorder& hullLog = recorder(hull);
    Recorder& sensorLog = recorder(sensor);
    Recorder& gateLog = recorder(gate);
    Recorder& wallLog = recorder(wall);

    seconds(3.0);

    EXPECT_EQ(hullLog.count("enter gate"), 1);
    EXPECT_EQ(sensorLog.count("enter gate"), 1);
    EXPECT_EQ(bikeLog.count("enter gate"), 2);  // once for each of its colliders
    EXPECT_EQ(bikeLog.count("exit gate"), 2);
    EXPECT_EQ(gateLog.count("enter hull"), 1);
    EXPECT_EQ(gateLog.count("enter sensor"), 1);

    EXPECT_EQ(hullLog.count("start wall"), 1);
    EXPECT_EQ(bikeLog.count("start wall"), 1);
    ASSERT_EQ(wallLog.collisions.size(), 1u);
    EXPECT_EQ(wallLog.collisions[0].collider, &hull);
    // The wall is given the object that carries the body, while the collider field names the child
    // box that touched.
    EXPECT_EQ(wallLog.collisions[0].gameObject, &bike);
    EXPECT_EQ(wallLog.collisions[0].rigidbody, &rb);
    ASSERT_EQ(bikeLog.collisions.size(), 1u);
    EXPECT_EQ(bikeLog.collisions[0].collider, &wall);

    // A body's own colliders never report each other.
    EXPECT_EQ(hullLog.count("enter sensor"), 0);
    EXPECT_EQ(sensorLog.count("enter hull"), 0);
    EXPECT_EQ(sensorLog.count("start hull"), 0);
    // The trigger moved with the body: it reached the gate with it and was stopped at the wall with it.
    EXPECT_NEAR(rb.position().z, 11.0f, 0.1f);
    // The sensor keeps its offset of 1 ahead of the bike, even inside the wall: the hull stops at
    // 11.5 - 0.5 = 11, so the sensor's centre is at 12.
    EXPECT_NEAR(sensor.bounds().center.z, rb.position().z + 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, EventsOfOneStepComeInRegistrationOrder) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        // The two boxes are alike and in the same place; swapping the names shows that the order
        // follows creation, not name or position.
        const char* first = swapped ? "b" : "a";
        const char* second = swapped ? "a" : "b";
        GameObject& holder = make("holder");
        box(first, {0, 0, 0}, Vec3{2.0f}, true, &holder);
        box(second, {0, 0, 0}, Vec3{2.0f}, true, &holder);
        Rigidbody& rider = body("rider", {0, 0, 0});
        Recorder& log = recorder(rider);
        frames(2);
        ASSERT_GE(log.log.size(), 2u);
        EXPECT_EQ(log.log[0], std::string("enter ") + first);
        EXPECT_EQ(log.log[1], std::string("enter ") + second);
        holder.setActive(false);
        rider.gameObject().setActive(false);
    }
}

// Trigger pairs are decided by the boxes' overlap, not by their bounds: a gate turned 45°
// and a box beside its corner have overlapping bounds but do not touch.
TEST_F(PhysicsTest, ATriggerIsEnteredOnlyWhenTheBoxesThemselvesOverlap) {
    // Either side first, so the test sees the gate as each of the pair's two boxes.
    for (bool gateFirst : {true, false}) {
        SCOPED_TRACE(gateFirst);
        Rigidbody* rider = gateFirst ? nullptr : &body("rider", {1.3f, 0, 1.3f});
        BoxCollider& gate = box("gate", {0, 0, 0}, Vec3{2.0f}, true);
        // Must come before the first step: unturned, the gate reaches 1 on x and z, and the
        // rider's near corner, at 1.3 - 0.5 = 0.8, would be inside it.
        gate.transform().setEulerAngles({0, 45, 0});
        if (!rider) rider = &body("rider", {1.3f, 0, 1.3f});
        Recorder& log = recorder(*rider);
        frames(6);
        // Turned by 45°, the gate's corners lie on the axes, 1.414 out, and its sides follow |x| +
        // |z| = 1.414. The rider's near corner gives 0.8 + 0.8 = 1.6, outside, though 0.8 is
        // within the bounds. The front() call is evaluated on failure alone, when the log has a
        // line.
        EXPECT_TRUE(log.log.empty()) << log.log.front();

        // The near corner moves to 0.6, and 0.6 + 0.6 = 1.2 is less than 1.414, so the boxes now
        // overlap.
        rider->transform().setPosition({1.1f, 0, 1.1f});
        frames(6);
        ASSERT_FALSE(log.log.empty());
        EXPECT_EQ(log.log.front(), "enter gate");
        EXPECT_EQ(log.count("exit gate"), 0);
        gate.gameObject().setActive(false);
        rider->gameObject().setActive(false);
    }
}

// A trigger pair nobody on either side listens to is not followed at all: a listener that
// comes while the boxes already overlap hears them enter at its first step, then stay.
TEST_F(PhysicsTest, AListenerThatComesDuringAnOverlapHearsItEnter) {
    box("gate", {0, 0, 0}, Vec3{2.0f}, true);
    Rigidbody& rider = body("rider", {0.5f, 0, 0});
    frames(6);
    Recorder& log = recorder(rider);
    frames(3);
    ASSERT_FALSE(log.log.empty());
    EXPECT_EQ(log.log.front(), "enter gate");
    EXPECT_EQ(log.count("enter gate"), 1);
    EXPECT_TRUE(log.count("stay gate") >= 1);
}

TEST_F(PhysicsTest, WithinAPairTheEarlierRegisteredSideHearsFirst) {
    for (bool gateFirst : {true, false}) {
        SCOPED_TRACE(gateFirst);
        // One list for both recorders, so the order between the two sides can be read from it.
        auto both = std::make_shared<std::vector<std::string>>();
        GameObject* gate = nullptr;
        Rigidbody* rider = nullptr;
        if (gateFirst) {
            gate = &box("gate", {0, 0, 0}, Vec3{2.0f}, true).gameObject();
            rider = &body("rider", {0, 0, 0});
        } else {
            rider = &body("rider", {0, 0, 0});
            gate = &box("gate", {0, 0, 0}, Vec3{2.0f}, true).gameObject();
        }
        recorder(*gate).mirror = both;
        recorder(*rider).mirror = both;
        frames(2);
        ASSERT_GE(both->size(), 2u);
        const std::vector<std::string> firstEvent(both->begin(), both->begin() + 2);
        // A line names the other side, so "enter rider" in front means that the gate's recorder
        // was called first.
        EXPECT_EQ(firstEvent, gateFirst ? (std::vector<std::string>{"enter rider", "enter gate"})
                                        : (std::vector<std::string>{"enter gate", "enter rider"}));
        gate->setActive(false);
        rider->gameObject().setActive(false);
    }
}

// Listens through an override the hook check cannot see (it is private).
class HiddenListener final : public engine::Behaviour<HiddenListener> {
public:
    std::shared_ptr<std::vector<std::string>> log;

private:
    void onTriggerEnter(Collider& other) override { log->push_back("hidden enter " + other.gameObject().name()); }
};

// Has nothing to say to a contact.
class Deaf final : public engine::Behaviour<Deaf> {};

TEST_F(PhysicsTest, AContactReachesEveryListenerOfAnObjectInComponentOrder) {
    auto both = std::make_shared<std::vector<std::string>>();
    GameObject& gate = box("gate", {0, 0, 0}, Vec3{2.0f}, true).gameObject();
    // Deaf components stand before and between the listeners: passing over them must neither end
    // the walk nor change the order of the rest.
    gate.addComponent<Deaf>();
    gate.addComponent<HiddenListener>().log = both;
    gate.addComponent<Deaf>();
    recorder(gate).mirror = both;
    body("rider", {0, 0, 0});
    frames(2);
    ASSERT_GE(both->size(), 2u);
    // The private override hears first because it was added first. The rider has no listener, so
    // the list holds the gate's side alone.
    EXPECT_EQ(std::vector<std::string>(both->begin(), both->begin() + 2),
              (std::vector<std::string>{"hidden enter rider", "enter rider"}));
}

}  // namespace
}  // namespace physics_test
