#pragma once
// A headless engine with a physics world, and a component that writes down
// every contact callback its object receives.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "testing/engine_fixture.hpp"

namespace physics_test {

using engine::BoxCollider;
using engine::Collider;
using engine::Collision;
using engine::GameObject;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::Vec3;

// Lines like "enter gate", "stay gate", "exit gate", "start wall", "end wall" (the other collider's object).
class Recorder final : public engine::Behaviour<Recorder> {
public:
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(Collision& c) override {
        collisions.push_back({&c.collider, &c.gameObject, c.rigidbody, c.point});
        note("start", c.collider);
    }
    void onCollisionExit(Collision& c) override { note("end", c.collider); }

    int count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    std::string_view className() const override { return "Recorder"; }

    struct Seen {
        Collider* collider;
        GameObject* gameObject;
        Rigidbody* rigidbody;
        Vec3 point;
    };
    std::vector<std::string> log;
    std::vector<Seen> collisions;
    // Also gets every line, and outlives the recorder when its object is removed.
    std::shared_ptr<std::vector<std::string>> mirror;
    // Runs after each callback has been written down.
    std::function<void(const std::string&)> then;

private:
    void note(const char* what, Collider& other) {
        const std::string line = std::string(what) + " " + other.gameObject().name();
        log.push_back(line);
        if (mirror) mirror->push_back(line);
        if (then) then(line);
    }
};

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& p) const {
        return p.param.name;
    }
};

class PhysicsTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    PhysicsWorld& world = engine().addSystem<PhysicsWorld>();

    // A box collider on a new object at `at`.
    BoxCollider& box(const char* name, Vec3 at, Vec3 size = Vec3{1.0f}, bool trigger = false,
                     GameObject* parent = nullptr) {
        GameObject& o = make(name, parent);
        o.transform().setPosition(at);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return c;
    }

    // A weightless rigid body with a unit box, moving at `velocity`.
    Rigidbody& body(const char* name, Vec3 at, Vec3 velocity = Vec3{0.0f}) {
        BoxCollider& c = box(name, at);
        auto& rb = c.gameObject().addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setVelocity(velocity);
        return rb;
    }

    static Recorder& recorder(GameObject& o) {
        if (auto* r = o.getComponent<Recorder>()) return *r;
        return o.addComponent<Recorder>();
    }
    static Recorder& recorder(engine::Component& c) { return recorder(c.gameObject()); }
};

}  // namespace physics_test
