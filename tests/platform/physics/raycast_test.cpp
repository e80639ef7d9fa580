/*
 * Casts rays through a physics world and checks which box is hit, how far along and on which face.
 * The tests place boxes with the fixture, run two frames so they are in the world, then cast
 * several rays with no further frame between. Because of that, later moves and disabled colliders
 * have to reach the query without a step. Known answers come from box faces, such as a unit box at
 * z 5 whose near face is at 4.5, while the last test checks random turned boxes against its own
 * point-in-box arithmetic.
 */
#include "physics_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/core/transform.hpp"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, RayHitsTheNearestSolidBoxAndSkipsTriggers) {
    // The trigger spans z 1 to 3, right across the ray, so a query that counted triggers would
    // report a distance of 1 instead of 4.5.
    box("fog", {0, 0, 2}, Vec3{2.0f}, true);
    BoxCollider& near = box("near", {0, 0, 5});
    GameObject& truck = make("truck");
    truck.transform().setPosition({0, 0, 8});
    auto& truckBody = truck.addComponent<Rigidbody>();
    truckBody.setUseGravity(false);
    BoxCollider& cab = box("cab", {0, 0, 8}, Vec3{1.0f}, false, &truck);
    frames(2);

    // The distance comes back in world units whatever the direction's length: the near face is at
    // 5 - 0.5 = 4.5, where a distance measured in multiples of the direction would read 1.5.
    auto hit = world.raycast({0, 0, 0}, {0, 0, 3}, 20.0f);  // the direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    EXPECT_EQ(hit->gameObject, &near.gameObject());
    EXPECT_EQ(hit->bodyObject, &near.gameObject());
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

    // Four units stop half a unit short of the face at 4.5. The zero direction below must count as
    // a miss, since it cannot be normalised.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, -1}, 100.0f));
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 100.0f));

    // A ray that starts inside a box does not hit that box.
    hit = world.raycast({0, 0, 5}, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &cab);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);

    // No frame runs after this, so the disabled box has to drop out of the very next query. The
    // cab behind it then answers at 8 - 0.5 = 7.5, with the child as gameObject and the truck that
    // carries the Rigidbody as bodyObject.
    near.setEnabled(false);
    hit = world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &cab);
    EXPECT_EQ(hit->gameObject, &cab.gameObject());
    EXPECT_EQ(hit->bodyObject, &truck);
    EXPECT_EQ(hit->rigidbody, &truckBody);
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
}

// One kind of collider to move: without a body the kinematic flag is not read.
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
    // The old place must be empty as well as the new one filled, or a stale copy of the pose would
    // go unnoticed.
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

    // Only the parent moves. The crate keeps its local offset, so its world place goes from (0, 0,
    // 5) to (6, 0, 5).
    rack.transform().setPosition({6, 0, 0});
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f));
    EXPECT_TRUE(world.raycast({6, 0, 0}, {0, 0, 1}, 20.0f));

    // The truck stays at the origin, so this local position is also the world one and the cab's
    // near face lands at z 7.5. The body itself has not moved, only a shape within it.
    cab.transform().setLocalPosition({0, 0, 8});
    const auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &cab);
    EXPECT_NEAR(hit->point.z, 7.5f, 1e-3f);
}

// Turned boxes, some carried by a body (a compound), against rays in every direction: where a
// ray says it enters a box, the ray is outside every box just before and inside that box just
// after, and a ray that passes deep through a box reports a hit no farther than that.
TEST_F(PhysicsTest, RaysFindTheFirstBoxTheyEnterAmongTurnedBoxes) {
    // A fixed seed keeps the engine's number sequence the same from run to run, so a ray index
    // printed on failure can be found again.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    GameObject& truck = make("truck");
    auto& carrier = truck.addComponent<Rigidbody>();
    carrier.setKinematic(true);
    carrier.setUseGravity(false);
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 10; ++i) {
        const Vec3 at{unit(rng) * 6.0f, unit(rng) * 6.0f, unit(rng) * 6.0f};
        const Vec3 size{1.0f + std::abs(unit(rng)) * 3.0f, 0.5f + std::abs(unit(rng)), 1.0f + std::abs(unit(rng)) * 2.0f};
        // Boxes 0, 3, 6 and 9 hang under the truck and form its compound; the other six are
        // static.
        BoxCollider& b = box(("b" + std::to_string(i)).c_str(), at, size, false, i % 3 == 0 ? &truck : nullptr);
        b.transform().setRotation(engine::fromEuler(Vec3{unit(rng) * 180.0f, unit(rng) * 180.0f, unit(rng) * 180.0f}));
        boxes.push_back(&b);
    }
    frames(2);
    struct Placed {
        const BoxCollider* box;
        engine::Mat4 toLocal;
        Vec3 half;
    };
    std::vector<Placed> placed;
    // These inverse matrices are taken once and stay valid because nothing moves after the two
    // frames above.
    for (const BoxCollider* b : boxes) placed.push_back({b, glm::inverse(b->transform().localToWorld()), b->size() * 0.5f});
    // Tests a point in the box's own space, where the turned box is axis aligned. Positive slack
    // widens the box, negative slack shrinks it, so -0.03 asks for a point at least that deep.
    auto inside = [](const Placed& b, Vec3 p, float slack) {
        const Vec3 local = Vec3(b.toLocal * engine::Vec4(p, 1.0f)) - b.box->center();
        return std::abs(local.x) < b.half.x + slack && std::abs(local.y) < b.half.y + slack &&
               std::abs(local.z) < b.half.z + slack;
    };
    int hits = 0;
    for (int r = 0; r < 400; ++r) {
        // Rays start 20 units out. Box centres lie within 6·√3, about 10.4, and the largest half
        // diagonal is about 2.6, so no ray begins inside a box, which would hide that box from it.
        const Vec3 from = glm::normalize(Vec3{unit(rng), unit(rng), unit(rng)}) * 20.0f;
        const Vec3 dir = glm::normalize(Vec3{unit(rng), unit(rng), unit(rng)} * 4.0f - from);
        const auto hit = world.raycast(from, dir, 40.0f);
        if (hit) {
            ++hits;
            const auto entered = std::find_if(placed.begin(), placed.end(), [&](const Placed& b) { return b.box == hit->collider; });
            ASSERT_NE(entered, placed.end()) << r;
            EXPECT_TRUE(inside(*entered, from + dir * (hit->distance + 1e-3f), 1e-4f)) << r;
            // Checks against all the boxes, not just the one reported, so a hit placed behind the
            // entry of an overlapping box fails here.
            for (const Placed& b : placed) EXPECT_FALSE(inside(b, from + dir * (hit->distance - 1e-3f), -1e-4f)) << r;
            EXPECT_LT(glm::dot(hit->normal, dir), 0.0f) << r;
            EXPECT_NEAR(glm::length(hit->normal), 1.0f, 1e-4f) << r;
        }
        // Walks the ray in 0.02 steps without using the engine's answer. The first sample deep
        // inside a box proves that a hit must exist and lie no farther than t; shallow grazes are
        // left out because rounding could decide them either way.
        for (float t = 0.0f; t < 40.0f; t += 0.02f) {
            bool deep = false;
            for (const Placed& b : placed) deep = deep || inside(b, from + dir * t, -0.03f);
            if (!deep) continue;
            ASSERT_TRUE(hit) << r << " passes through a box at " << t;
            EXPECT_LE(hit->distance, t) << r;
            break;
        }
    }
    // Without enough hits the checks inside the if would pass while testing little.
    EXPECT_GT(hits, 50);
}

}  // namespace
}  // namespace physics_test
