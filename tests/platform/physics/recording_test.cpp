/*
 * Records a short run of the physics world and reads the recording back. Three frames of one step
 * each are recorded with a ray cast and a collider switched off between them, then a fourth runs
 * after recording has stopped. The checks follow objects by their index into the recording's
 * object list, which the added, moves and removed lists of a step share.
 */
#include <algorithm>

#include "physics_fixture.hpp"
#include "platform/physics/physics_recording.hpp"

namespace physics_test {
namespace {

using engine::PhysicsRecording;

bool hasMoveOf(const PhysicsRecording::Step& s, std::uint32_t object) {
    return std::any_of(s.moves.begin(), s.moves.end(), [&](const auto& m) { return m.object == object; });
}

TEST_F(PhysicsTest, ARecordingNotesEachStepsObjectsMovesAndRemovalsAndTheRaysBetween) {
    BoxCollider& wall = box("wall", {0, 0, 10}, Vec3{4.0f, 2.0f, 1.0f});
    Rigidbody& bike = body("bike", {0, 0, 0}, {0, 0, 5});
    box("seat", {0, 1, 0}, Vec3{0.5f}, false, &bike.gameObject());
    box("sensor", {0, 0, 2}, Vec3{2.0f}, true, &bike.gameObject());

    PhysicsRecording rec;
    world.startRecording(rec);
    frames(1, 50.0);  // one 0.02 step per frame
    world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f);
    frames(1, 50.0);
    // Switched off between the second and third frames, so the wall must appear as removed in the
    // third frame's step.
    wall.setEnabled(false);
    frames(1, 50.0);
    world.stopRecording();
    frames(1, 50.0);

    ASSERT_EQ(rec.frames.size(), 4u) << "three frames and the one the recording stopped in";
    for (int i = 0; i < 3; ++i) ASSERT_EQ(rec.frames[static_cast<std::size_t>(i)].steps.size(), 1u);
    EXPECT_TRUE(rec.frames[3].steps.empty()) << "nothing after the recording stopped";

    const PhysicsRecording::Step& first = rec.frames[0].steps[0];
    // Four colliders give three objects: the seat joins the bike's box in one compound, while the
    // sensor, being a trigger, is an object of its own.
    ASSERT_EQ(first.added.size(), 3u);
    EXPECT_EQ(first.moves.size(), 3u) << "every new object starts with its pose";
    auto find = [&](auto pred) -> std::uint32_t {
        for (std::uint32_t i : first.added) {
            if (pred(rec.objects[i])) return i;
        }
        // A fatal assertion cannot be used in a lambda that returns a value, so this notes the
        // failure and returns a placeholder index.
        ADD_FAILURE() << "no such object";
        return 0;
    };
    // The three are told apart by their properties instead of by order of adding: the bike is
    // rigid, the wall has no carrier, and the sensor is not rigid but has one.
    const std::uint32_t bikeIndex = find([](const PhysicsRecording::Object& o) { return o.rigid; });
    const std::uint32_t wallIndex = find([](const PhysicsRecording::Object& o) { return !o.rigid && o.carrier == 0; });
    const std::uint32_t sensorIndex = find([](const PhysicsRecording::Object& o) { return !o.rigid && o.carrier != 0; });
    const PhysicsRecording::Object& bikeObject = rec.objects[bikeIndex];
    EXPECT_TRUE(bikeObject.compound);
    EXPECT_EQ(bikeObject.boxes.size(), 2u);
    EXPECT_GT(bikeObject.mass, 0.0f);
    EXPECT_EQ(rec.objects[sensorIndex].carrier, bikeObject.carrier) << "a body's trigger never pairs with it";
    // Half of the size 4 by 2 by 1 the wall was made with.
    EXPECT_EQ(rec.objects[wallIndex].boxes.at(0).halfExtents, (Vec3{2.0f, 1.0f, 0.5f}));

    const PhysicsRecording::Step& second = rec.frames[1].steps[0];
    EXPECT_TRUE(second.added.empty());
    EXPECT_TRUE(hasMoveOf(second, bikeIndex)) << "the body moved in the first step";
    EXPECT_FALSE(hasMoveOf(second, wallIndex)) << "a resting wall is not posed again";

    EXPECT_TRUE(rec.frames[0].rays.empty());
    ASSERT_EQ(rec.frames[1].rays.size(), 1u) << "a ray between frames comes before the next frame's steps";
    EXPECT_EQ(rec.frames[1].rays[0].afterSteps, 0);
    // The ray is kept by its end point: origin plus unit direction times 20.
    EXPECT_EQ(rec.frames[1].rays[0].to, (Vec3{0, 0, 20}));

    EXPECT_EQ(rec.frames[2].steps[0].removed, std::vector<std::uint32_t>{wallIndex});
}

}  // namespace
}  // namespace physics_test
