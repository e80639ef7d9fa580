#include <memory>

#include "physics_fixture.hpp"
#include "platform/core/scene.hpp"

namespace physics_test {
namespace {

// Counts every contact callback on its object.
class Tally final : public engine::Behaviour<Tally> {
public:
    std::shared_ptr<int> count;
    void onTriggerEnter(Collider&) override { ++*count; }
    void onTriggerStay(Collider&) override { ++*count; }
    void onTriggerExit(Collider&) override { ++*count; }
    void onCollisionEnter(Collision&) override { ++*count; }
    void onCollisionExit(Collision&) override { ++*count; }
    std::string_view className() const override { return "Tally"; }
};

// Traffic-like: drives along z through its transform, and goes away once far ahead.
class Driver final : public engine::Behaviour<Driver> {
public:
    float speed = 0.0f;
    void fixedUpdate() override {
        transform().translate(Vec3{0.0f, 0.0f, speed * time().deltaTime()}, engine::Space::World);
        if (transform().position().z > 60.0f && !leaving) {
            leaving = true;
            destroy(gameObject());
        }
    }
    std::string_view className() const override { return "Driver"; }
    bool leaving = false;
};

TEST_F(PhysicsTest, BusySceneOfMovingBoxesAndTriggersStepsCleanly) {
    auto events = std::make_shared<int>(0);
    // A car: a solid box moved by its transform, a close-call trigger around it, and sometimes a body.
    auto car = [&](int i, bool withBody, bool kinematic) -> GameObject& {
        GameObject& root = make("car");
        root.transform().setPosition({static_cast<float>(i % 6) * 1.5f - 4.0f, 0.0f, static_cast<float>(i % 40) - 30.0f});
        root.addComponent<BoxCollider>().setSize({1.2f, 1.0f, 2.0f});
        GameObject& zone = make("closecall", &root);
        zone.transform().setLocalPosition(Vec3{0.0f});
        auto& t = zone.addComponent<BoxCollider>();
        t.setSize({2.5f, 1.0f, 3.0f});
        t.setTrigger(true);
        if (withBody) {
            auto& rb = root.addComponent<Rigidbody>();
            rb.setUseGravity(false);
            rb.setKinematic(kinematic);
            rb.setConstraints(engine::Constraints::FreezeRotation);
        }
        root.addComponent<Tally>().count = events;
        root.addComponent<Driver>().speed = 2.0f + static_cast<float>(i % 7);
        return root;
    };
    int made = 0;
    for (; made < 200; ++made) car(made, made % 5 == 0, made % 10 == 0);
    // Roadside walls, never moving.
    for (int i = 0; i < 60; ++i) box("wall", {i % 2 == 0 ? -8.0f : 8.0f, 0.0f, static_cast<float>(i) * 2.0f - 60.0f}, {1, 2, 2});
    ASSERT_GE(world.colliderCount(), 460u);

    for (int frame = 0; frame < 600; ++frame) {
        frames(1);
        // New traffic keeps coming, as the spawner would do; now and then a collider goes mid-contact.
        if (frame % 6 == 0) {
            const int i = made++;
            car(i, i % 4 == 0, false);
        }
        if (frame % 50 == 25) {
            if (GameObject* any = scene().find("closecall")) any->getComponent<BoxCollider>()->setEnabled(false);
        }
        if (frame % 120 == 60) {
            world.raycast({0, 0, -40}, {0, 0, 1}, 200.0f);
        }
    }

    EXPECT_GT(*events, 1000);
    std::size_t registered = 0;
    for (engine::Component* c : scene().components()) {
        auto* col = dynamic_cast<Collider*>(c);
        if (col && col->internal()) ++registered;
    }
    EXPECT_EQ(world.colliderCount(), registered);
    EXPECT_LT(scene().objectCount(), 2u * 300u + 60u);  // cars far ahead went away
}

}  // namespace
}  // namespace physics_test
