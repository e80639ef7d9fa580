#include "physics_fixture.hpp"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, RayHitsTheNearestSolidBoxAndSkipsTriggers) {
    box("fog", {0, 0, 2}, Vec3{2.0f}, true);
    BoxCollider& near = box("near", {0, 0, 5});
    GameObject& truck = make("truck");
    truck.transform().setPosition({0, 0, 8});
    auto& truckBody = truck.addComponent<Rigidbody>();
    truckBody.setUseGravity(false);
    BoxCollider& cab = box("cab", {0, 0, 8}, Vec3{1.0f}, false, &truck);
    frames(2);

    auto hit = world.raycast({0, 0, 0}, {0, 0, 3}, 20.0f);  // the direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    EXPECT_EQ(hit->gameObject, &near.gameObject());
    EXPECT_EQ(hit->bodyObject, &near.gameObject());
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, -1}, 100.0f));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 100.0f));

    // A ray that starts inside a box does not hit that box.
    hit = world.raycast({0, 0, 5}, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &cab);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);

    near.setEnabled(false);
    hit = world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &cab);
    EXPECT_EQ(hit->gameObject, &cab.gameObject());
    EXPECT_EQ(hit->bodyObject, &truck);
    EXPECT_EQ(hit->rigidbody, &truckBody);
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
}

struct MovedRayCase {
    const char* name;
    bool hasBody;
    bool kinematic;
};

class RaySeesMovesOfThisFrame : public PhysicsTest, public ::testing::WithParamInterface<MovedRayCase> {};

TEST_P(RaySeesMovesOfThisFrame, WithoutAStepInBetween) {
    BoxCollider& car = box("car", {0, 0, 5});
    if (GetParam().hasBody) {
        auto& rb = car.gameObject().addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setKinematic(GetParam().kinematic);
    }
    frames(2);
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f));

    // As a game update moves traffic and then probes the lane, all within one frame.
    car.transform().setPosition({3, 0, 5});
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f));
    const auto hit = world.raycast({3, 0, 0}, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &car);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RaySeesMovesOfThisFrame,
                         ::testing::Values(MovedRayCase{"Static", false, false},
                                           MovedRayCase{"Kinematic", true, true},
                                           MovedRayCase{"Dynamic", true, false}),
                         CaseName{});

// Poses are brought in by transform version: a move anywhere above a collider must reach it.
TEST_F(PhysicsTest, RaySeesCollidersMovedThroughTheirParentsOrWithinTheirBody) {
    GameObject& rack = make("rack");
    box("crate", {0, 0, 5}, Vec3{1.0f}, false, &rack);
    GameObject& truck = make("truck");
    auto& rb = truck.addComponent<Rigidbody>();
    rb.setKinematic(true);
    rb.setUseGravity(false);
    BoxCollider& cab = box("cab", {-3, 0, 8}, Vec3{1.0f}, false, &truck);
    frames(2);
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f));

    rack.transform().setPosition({6, 0, 0});
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f));
    EXPECT_TRUE(world.raycast({6, 0, 0}, {0, 0, 1}, 20.0f));

    cab.transform().setLocalPosition({0, 0, 8});
    const auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &cab);
    EXPECT_NEAR(hit->point.z, 7.5f, 1e-3f);
}

}  // namespace
}  // namespace physics_test
