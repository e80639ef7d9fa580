/*
 * Checks how rigid bodies respond to forces, gravity, frozen axes, direct placement and removal.
 * Most tests make a body with the fixture, which turns gravity off, set it up, run a known amount
 * of time and compare velocity and position with worked values. Steps are 0.02 s long, so one
 * second is 50 of them. The last test uses an engine without a physics world, where the components
 * must still keep their own state.
 */
#include <cstdint>

#include "physics_fixture.hpp"

namespace physics_test {
namespace {

using engine::Constraints::FreezeAll;
using engine::Constraints::FreezePositionY;
using engine::Constraints::FreezeRotation;
using engine::ForceMode;

// Pushes and twists its body every fixed step.
class Pusher final : public engine::Behaviour<Pusher> {
public:
    // Applied anew on each fixed step, so a frozen axis has to resist a lasting push and not just
    // one knock.
    void fixedUpdate() override {
        if (auto* rb = gameObject().getComponent<Rigidbody>()) {
            rb->addForce({40, 300, -20});
            rb->addTorque({5, 7, 9});
        }
    }
    std::string_view className() const override { return "Pusher"; }
};

// What a set of frozen axes should still allow. There is no flag for z; it is checked only when
// everything is frozen.
struct FreezeCase {
    const char* name;
    std::uint32_t constraints;
    bool movesX;
    bool movesY;
    bool turns;
};

class Freezing : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(Freezing, HoldsTheFrozenAxesUnderForceAndGravity) {
    const FreezeCase& param = GetParam();
    Rigidbody& rb = body("crate", {1, 2, 3});
    rb.setUseGravity(true);
    rb.setConstraints(param.constraints);
    rb.gameObject().addComponent<Pusher>();
    const engine::Quat startRotation = rb.rotation();

    seconds(1.0);

    const Vec3 p = rb.gameObject().transform().position();
    // Comparing two booleans tests both ways: a free axis must travel more than half a unit and a
    // frozen one must not. The exact checks below then rule out even slight drift on frozen axes.
    EXPECT_EQ(std::abs(p.x - 1.0f) > 0.5f, param.movesX) << p.x;
    EXPECT_EQ(std::abs(p.y - 2.0f) > 0.5f, param.movesY) << p.y;
    if (!param.movesX) {
        EXPECT_FLOAT_EQ(p.x, 1.0f);
    }
    if (!param.movesY) {
        EXPECT_FLOAT_EQ(p.y, 2.0f);
    }
    // For unit quaternions this is the cosine of half the angle between them, and the absolute
    // value is needed because q and -q are the same rotation. Below 0.999 means a turn of more
    // than about 5 degrees.
    const float turned = std::abs(glm::dot(startRotation, rb.rotation()));
    EXPECT_EQ(turned < 0.999f, param.turns) << turned;
    if (param.constraints == FreezeAll) {
        EXPECT_EQ(rb.velocity(), Vec3{0.0f});
        EXPECT_EQ(rb.angularVelocity(), Vec3{0.0f});
        EXPECT_FLOAT_EQ(p.z, 3.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Constraints, Freezing,
                         ::testing::Values(FreezeCase{"All", FreezeAll, false, false, false},
                                           FreezeCase{"HeightAndRotation", FreezePositionY | FreezeRotation, true,
                                                      false, false},
                                           FreezeCase{"None", engine::Constraints::None, true, true, true}),
                         CaseName{});

TEST_F(PhysicsTest, FreezingAfterAVelocityWasSetStopsTheBody) {
    Rigidbody& rb = body("bike", {0, 0, 0}, {3, 0, 20});
    frames(6);
    ASSERT_GT(rb.position().z, 1.0f);
    // What a crash does: speed to zero, then every axis frozen.
    rb.setVelocity(Vec3{0.0f});
    rb.setConstraints(FreezeAll);
    rb.setVelocity({0, 0, 40});
    // Taken after the velocity of 40 was set on the frozen body, so any movement that velocity
    // still caused would show as a difference.
    const Vec3 held = rb.position();
    frames(30);
    EXPECT_EQ(rb.position(), held);
}

// A push and the mode it is applied with. With mass 2 and 0.02 s the sums are 100 / 2 · 0.02 = 1
// for Force, 50 · 0.02 = 1 for Acceleration, 2 / 2 = 1 for Impulse, and 1 directly for
// VelocityChange.
struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 push;
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, GiveTheExpectedSpeedAfterOneStep) {
    Rigidbody& rb = body("crate", {0, 0, 0});
    rb.setMass(2.0f);
    rb.addForce(GetParam().push, GetParam().mode);
    engine().frame(0.02);  // exactly one step
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
    // The new velocity already moves the body in the same step, 1 · 0.02. Moving before the
    // velocity update would leave it at 0.
    EXPECT_NEAR(rb.position().x, 0.02f, 1e-4f);
}

// Mass 2, one 0.02 s step: each reaches 1 unit per second.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, {100, 0, 0}},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, {50, 0, 0}},
                                           ForceCase{"Impulse", ForceMode::Impulse, {2, 0, 0}},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, {1, 0, 0}}),
                         CaseName{});

TEST_F(PhysicsTest, GravityMovesTheObjectAndSetPositionMovesItAtOnce) {
    Rigidbody& rb = body("crate", {0, 10, 0});
    rb.setUseGravity(true);
    seconds(1.0);  // 50 steps
    // Bullet integrates velocity first: 9.81 · 0.02² · (50 · 51 / 2) fallen.
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.01f);
    // The fall is 9.81 · 0.0004 · 1275 = 5.003. The continuous formula gives 4.905, which is
    // outside the tolerance, so the order of integration matters here.
    EXPECT_NEAR(rb.gameObject().transform().position().y, 10.0f - 5.003f, 0.01f);

    rb.setPosition({4, 0, 0});
    // Both are read before another frame runs, so the object's transform and the body must agree
    // at once.
    EXPECT_EQ(rb.gameObject().transform().position(), (Vec3{4, 0, 0}));
    EXPECT_EQ(rb.position(), (Vec3{4, 0, 0}));
    rb.setUseGravity(false);
    // The body still falls at about 9.81 units per second, and turning gravity off does not stop
    // that. Without this line it would leave y 0 during the next frames.
    rb.setVelocity(Vec3{0.0f});
    frames(12);
    EXPECT_NEAR(rb.position().y, 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, RigidbodyAddedAtRunTimeTakesItsColliderAlong) {
    BoxCollider& cam = box("cam", {0, 10, 0});
    frames(3);
    // Casts afresh on each call, so the checks below see the world as it is then.
    auto down = [this] { return world.raycast({0, 20, 0}, {0, -1, 0}, 100.0f); };
    ASSERT_TRUE(down());
    EXPECT_EQ(down()->rigidbody, nullptr);
    EXPECT_NEAR(down()->point.y, 10.5f, 1e-3f);

    auto& rb = cam.gameObject().addComponent<Rigidbody>();
    EXPECT_EQ(cam.attachedRigidbody(), &rb);
    rb.addForce({0, 0, 50}, ForceMode::Impulse);
    seconds(1.0);

    EXPECT_LT(cam.transform().position().y, 6.0f);
    EXPECT_GT(cam.transform().position().z, 10.0f);
    // The ray follows the object's current z, because the impulse has carried it far from where
    // the first rays came down.
    const auto hit = world.raycast({0, 20, cam.transform().position().z}, {0, -1, 0}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, &rb);
    EXPECT_EQ(hit->collider, &cam);
    EXPECT_NEAR(hit->point.y, cam.transform().position().y + 0.5f, 0.05f);

    // Removing the body leaves the collider where it is, static.
    rb.destroy(static_cast<engine::Component&>(rb));
    // The removal is checked only after a frame has run, and rb is not used again from here on.
    frames(1);
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_EQ(cam.attachedRigidbody(), nullptr);
    // A body left in the world would go on falling, so an exactly equal height ten frames later
    // shows the collider has become static.
    const float y = cam.transform().position().y;
    frames(10);
    EXPECT_EQ(cam.transform().position().y, y);
}

// Builds the engine fixture directly instead of using PhysicsTest, which would add a PhysicsWorld.
TEST(PhysicsWithoutWorld, ComponentsDoNothingAndDoNotCrash) {
    testing_support::EngineFixture fixture;
    GameObject& o = fixture.make("lonely");
    auto& c = o.addComponent<BoxCollider>();
    auto& rb = o.addComponent<Rigidbody>();
    c.setSize({2, 2, 2});
    c.setTrigger(true);
    rb.setVelocity({1, 2, 3});
    rb.addForce({5, 0, 0});
    rb.setConstraints(FreezePositionY);
    rb.setPosition({0, 1, 0});
    fixture.frames(30);
    // Freezing y cleared that part of the velocity set earlier, (1, 2, 3) to (1, 0, 3), and the
    // force added nothing. With no world to step it, the body also stays at (0, 1, 0) despite its
    // velocity.
    EXPECT_EQ(rb.velocity(), (Vec3{1, 0, 3}));
    EXPECT_EQ(o.transform().position(), (Vec3{0, 1, 0}));
    EXPECT_EQ(c.attachedRigidbody(), &rb);
    o.scene().destroy(o);
    fixture.frames(1);
    EXPECT_EQ(fixture.scene().objectCount(), 0u);
}

}  // namespace
}  // namespace physics_test
