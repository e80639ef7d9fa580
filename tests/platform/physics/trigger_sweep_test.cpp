#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "physics_fixture.hpp"
#include "platform/core/scene.hpp"

namespace physics_test {
namespace {

using Heard = std::set<std::pair<std::string, std::string>>;  // (receiving object, other collider's object)

// Writes down which trigger pairs reach its object in the current step (enter or stay).
class PairLog final : public engine::Behaviour<PairLog> {
public:
    std::shared_ptr<Heard> heard;
    void onTriggerEnter(Collider& other) override { note(other); }
    void onTriggerStay(Collider& other) override { note(other); }
    std::string_view className() const override { return "PairLog"; }

private:
    void note(Collider& other) { heard->insert({gameObject().name(), other.gameObject().name()}); }
};

// Moves its object through its transform every step, as traffic does.
class Drift final : public engine::Behaviour<Drift> {
public:
    Vec3 velocity{0.0f};
    float turn = 0.0f;  // degrees a second about y
    void fixedUpdate() override {
        const float dt = time().deltaTime();
        transform().translate(velocity * dt, engine::Space::World);
        transform().rotate(Vec3{0.0f, turn * dt, 0.0f});
    }
    std::string_view className() const override { return "Drift"; }
};

// An oriented box from an object's world placement and its collider's size.
struct Box {
    Vec3 centre;
    std::array<Vec3, 3> axes;
    Vec3 half;
};

Box boxOf(const BoxCollider& c) {
    const glm::mat3 r = glm::mat3_cast(c.transform().rotation());
    return {c.transform().position(), {r[0], r[1], r[2]}, c.size() * 0.5f};
}

// The textbook separating-axis test, written apart from the engine's.
bool overlap(const Box& a, const Box& b) {
    const Vec3 d = b.centre - a.centre;
    auto apartAlong = [&](Vec3 axis) {
        const float length = glm::length(axis);
        if (length < 1e-4f) return false;
        axis /= length;
        float ra = 0.0f;
        float rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(glm::dot(a.axes[static_cast<std::size_t>(i)], axis));
            rb += b.half[i] * std::fabs(glm::dot(b.axes[static_cast<std::size_t>(i)], axis));
        }
        return std::fabs(glm::dot(d, axis)) >= ra + rb;
    };
    for (const Vec3& axis : a.axes) {
        if (apartAlong(axis)) return false;
    }
    for (const Vec3& axis : b.axes) {
        if (apartAlong(axis)) return false;
    }
    for (const Vec3& x : a.axes) {
        for (const Vec3& y : b.axes) {
            if (apartAlong(glm::cross(x, y))) return false;
        }
    }
    return true;
}

// Every trigger pair a sweep must find, worked out from all pairs of colliders: a trigger on
// one side, a body carrying one side (not both), a listener on one side, the boxes overlapping.
Heard expected(engine::Scene& scene) {
    std::vector<BoxCollider*> all;
    for (engine::Component* c : scene.components()) {
        auto* box = dynamic_cast<BoxCollider*>(c);
        if (box && box->isActiveAndEnabled()) all.push_back(box);
    }
    auto listeners = [](const BoxCollider& c) {
        std::vector<GameObject*> out;
        if (c.gameObject().getComponent<PairLog>()) out.push_back(&c.gameObject());
        Rigidbody* rb = c.attachedRigidbody();
        if (rb && &rb->gameObject() != &c.gameObject() && rb->gameObject().getComponent<PairLog>()) {
            out.push_back(&rb->gameObject());
        }
        return out;
    };
    Heard heard;
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const BoxCollider& a = *all[i];
            const BoxCollider& b = *all[j];
            Rigidbody* ra = a.attachedRigidbody();
            Rigidbody* rb = b.attachedRigidbody();
            if (!a.isTrigger() && !b.isTrigger()) continue;
            if ((!ra && !rb) || (ra && ra == rb)) continue;
            if (!overlap(boxOf(a), boxOf(b))) continue;
            for (GameObject* o : listeners(a)) heard.insert({o->name(), b.gameObject().name()});
            for (GameObject* o : listeners(b)) heard.insert({o->name(), a.gameObject().name()});
        }
    }
    return heard;
}

// A crowd of turned boxes, still and moving, solid and trigger, some listened to, some
// carried by bodies; objects come and go as it runs. Step after step the pairs heard are
// exactly the pairs an all-pairs test finds.
TEST_F(PhysicsTest, TriggerPairsAreExactlyTheOverlappingBoxesStepAfterStep) {
    std::mt19937 random(11);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto heard = std::make_shared<Heard>();
    int made = 0;
    auto place = [&](GameObject& o) {
        o.transform().setPosition({uniform(-12, 12), uniform(-1, 1), uniform(-30, 30)});
        o.transform().setEulerAngles({0.0f, uniform(0, 360), uniform(-10, 10)});
    };
    auto listen = [&](GameObject& o, float chance) {
        if (uniform(0, 1) < chance) o.addComponent<PairLog>().heard = heard;
    };
    auto still = [&](bool trigger) -> GameObject& {
        GameObject& o = make(("still" + std::to_string(made++)).c_str());
        place(o);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize({uniform(0.5f, 4), uniform(0.5f, 3), uniform(0.5f, 12)});
        c.setTrigger(trigger);
        listen(o, 0.5f);
        return o;
    };
    auto mover = [&]() -> GameObject& {
        GameObject& root = make(("car" + std::to_string(made++)).c_str());
        place(root);
        root.addComponent<BoxCollider>().setSize({uniform(1, 2.5f), 1.5f, uniform(2, 5)});
        auto& rb = root.addComponent<Rigidbody>();
        rb.setKinematic(true);
        rb.setUseGravity(false);
        auto& drift = root.addComponent<Drift>();
        drift.velocity = {uniform(-2, 2), 0.0f, uniform(-15, 15)};
        drift.turn = uniform(-30, 30);
        listen(root, 0.3f);
        GameObject& zone = make(("zone" + std::to_string(made++)).c_str(), &root);
        zone.transform().setLocalPosition({uniform(-1, 1), 0.0f, uniform(-2, 2)});
        zone.transform().setLocalEulerAngles({0.0f, uniform(-20, 20), 0.0f});
        auto& t = zone.addComponent<BoxCollider>();
        t.setSize({uniform(2, 5), 1.5f, uniform(4, 10)});
        t.setTrigger(true);
        listen(zone, 0.2f);
        return root;
    };
    std::vector<GameObject*> stills;
    for (int i = 0; i < 60; ++i) stills.push_back(&still(true));
    for (int i = 0; i < 15; ++i) stills.push_back(&still(false));
    std::vector<GameObject*> movers;
    for (int i = 0; i < 25; ++i) movers.push_back(&mover());

    int pairsSeen = 0;
    for (int step = 0; step < 240; ++step) {
        heard->clear();
        frames(1, 50.0);  // one physics step
        const Heard want = expected(scene());
        ASSERT_EQ(*heard, want) << "step " << step;
        pairsSeen += static_cast<int>(want.size());
        // Traffic keeps changing: one goes, one comes, a still box is put somewhere else.
        if (step % 20 == 10) {
            movers.front()->setActive(false);
            movers.erase(movers.begin());
            movers.push_back(&mover());
        }
        if (step % 30 == 15) stills.push_back(&still(true));
        if (step % 7 == 3) place(*stills[static_cast<std::size_t>(step) % stills.size()]);
    }
    EXPECT_GT(pairsSeen, 1000) << "the scene should keep plenty of boxes overlapping";
}

}  // namespace
}  // namespace physics_test
