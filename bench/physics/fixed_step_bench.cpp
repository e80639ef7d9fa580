// Cost of one fixed step with 100 moving boxes: our physics world (sync in, one
// Bullet step, write back, contact diff and delivery) against a bare Bullet world
// holding the same boxes. Two scenes, both deterministic so the two worlds stay alike:
//  - sliding: 100 rigid bodies on a ground under gravity, their velocity set every step
//    (as the bike's is), in columns that never touch: 100 lasting contacts;
//  - byTransform: 100 colliders without a body moved through their transform (as traffic
//    is), columns of them passing a frozen rigid body.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/time/engine.hpp"

namespace {

using engine::Vec3;

// layout() arranges these as 10 columns of 10.
constexpr int kBoxes = 100;
constexpr double kStep = 0.02;
// Every box turns back this often, so the crowd stays together and keeps bumping.
constexpr int kSwingSteps = 50;

struct Start {
    Vec3 position;
    Vec3 velocity;
};

// Box 37 is in column 7, row 3: position (14, 0.5, 6), velocity -2 along z. Centres are 2 apart in
// both directions, which leaves a gap of 1 between unit boxes.
std::vector<Start> layout() {
    std::vector<Start> out;
    for (int i = 0; i < kBoxes; ++i) {
        const int column = i % 10;
        // A column moves as one, alternate columns the other way: boxes never meet each other.
        out.push_back({{static_cast<float>(column) * 2.0f, 0.5f, static_cast<float>(i / 10) * 2.0f},
                       {0.0f, 0.0f, column % 2 == 0 ? 2.0f : -2.0f}});
    }
    return out;
}

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }

// Column 2 stands at x = 2 * 2 = 4. The neighbouring columns at 2 and 6 pass the rider without
// touching it.
constexpr float kRiderX = 4.0f;  // in the path of column 2

class OurWorld {
public:
    explicit OurWorld(bool byTransform) {
        // The scene's loader does nothing; the constructor fills the scene itself once it is
        // loaded and the physics system has been added.
        engine_.scenes().add(0, "bench", [](engine::Scene&) {});
        engine_.scenes().loadNow(0);
        world_ = &engine_.addSystem<engine::PhysicsWorld>();
        engine::Scene& scene = engine_.scene();
        for (const Start& s : layout()) {
            engine::GameObject& o = scene.createObject("box");
            o.transform().setPosition(s.position);
            o.addComponent<engine::BoxCollider>();
            if (byTransform) {
                // Plain pointers to parts of the scene's objects. They rely on nothing being
                // destroyed while the benchmark runs.
                moved_.push_back({&o.transform(), s.velocity});
            } else {
                auto& rb = o.addComponent<engine::Rigidbody>();
                bodies_.push_back({&rb, s.velocity});
            }
        }
        if (byTransform) {
            engine::GameObject& rider = scene.createObject("rider");
            // z = 9 lies between the boxes that start at 8 and 10, so column 2 keeps running
            // through the rider and contacts begin and end during the measurement.
            rider.transform().setPosition({kRiderX, 0.5f, 9.0f});
            rider.addComponent<engine::BoxCollider>();
            auto& rb = rider.addComponent<engine::Rigidbody>();
            // This scene has no ground, so without gravity off and the full freeze the rider would
            // fall or be pushed away.
            rb.setUseGravity(false);
            rb.setConstraints(engine::Constraints::FreezeAll);
        } else {
            engine::GameObject& ground = scene.createObject("ground");
            // Centre -0.5 and height 1 put the top at y = 0, where boxes centred at 0.5 rest. It
            // spans -21 to 39 in x and z, well past the 0 to 18 the columns start in.
            ground.transform().setPosition({9.0f, -0.5f, 9.0f});
            ground.addComponent<engine::BoxCollider>().setSize({60.0f, 1.0f, 60.0f});
        }
    }

    void step() {
        // The turn happens before the move. At 0.04 per step a box moved by transform goes 49
        // steps out, to 1.96, then 50 back, to -0.04, and swings between those two from then on.
        const bool turn = ++steps_ % kSwingSteps == 0;
        for (auto& m : moved_) {
            if (turn) m.velocity = -m.velocity;
            m.transform->translate(m.velocity * static_cast<float>(kStep), engine::Space::World);
        }
        for (auto& b : bodies_) {
            if (turn) b.velocity = -b.velocity;
            // The vertical speed comes from the body, so gravity and the ground contact still work
            // on it; overwriting it would cancel what the solver did.
            b.body->setVelocity({b.velocity.x, b.body->velocity().y, b.velocity.z});
        }
        // Calls the physics system directly instead of running an engine frame, so one call is
        // exactly one fixed step.
        world_->fixedStep(engine_, kStep);
    }

private:
    struct Moved {
        engine::Transform* transform;
        Vec3 velocity;
    };
    struct Driven {
        engine::Rigidbody* body;
        Vec3 velocity;
    };
    engine::Engine engine_;
    engine::PhysicsWorld* world_ = nullptr;
    std::vector<Driven> bodies_;
    std::vector<Moved> moved_;
    long steps_ = 0;
};

class BareWorld {
public:
    explicit BareWorld(bool byTransform) {
        // Set before any body is added, because Bullet copies the world's gravity into a body as
        // it joins.
        world_.setGravity(btVector3(0, -9.81f, 0));
        for (const Start& s : layout()) {
            if (byTransform) {
                moved_.push_back({addStatic(&box_, s.position), toBt(s.velocity)});
            } else {
                driven_.push_back({addBody(s.position), toBt(s.velocity)});
            }
        }
        if (byTransform) {
            btRigidBody* rider = addBody({kRiderX, 0.5f, 9.0f});
            // This has to follow addBody(), since joining the world would overwrite it. With both
            // factors at zero as well, the rider stays fixed like the one in OurWorld.
            rider->setGravity(btVector3(0, 0, 0));
            rider->setLinearFactor(btVector3(0, 0, 0));
            rider->setAngularFactor(btVector3(0, 0, 0));
        } else {
            addStatic(&ground_, {9.0f, -0.5f, 9.0f});
        }
    }

    // The objects are declared after `world_` and are freed before it, so the world must let go of
    // them here.
    ~BareWorld() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
    }

    void step() {
        // The same count and turn rule as OurWorld::step(), so both worlds reverse on the same
        // steps. Changing one means changing the other.
        const bool turn = ++steps_ % kSwingSteps == 0;
        for (auto& m : moved_) {
            if (turn) m.velocity = -m.velocity;
            btTransform t = m.object->getWorldTransform();
            t.setOrigin(t.getOrigin() + m.velocity * static_cast<btScalar>(kStep));
            // No explicit bounds update is needed: this world keeps Bullet's default of refreshing
            // all bounds in each step, static objects included.
            m.object->setWorldTransform(t);
        }
        for (auto& d : driven_) {
            if (turn) d.velocity = -d.velocity;
            d.body->setLinearVelocity(btVector3(d.velocity.x(), d.body->getLinearVelocity().y(), d.velocity.z()));
        }
        // A substep limit of 0 gives one step of exactly kStep, to match the single fixedStep() of
        // the other world.
        world_.stepSimulation(static_cast<btScalar>(kStep), 0);
    }

private:
    // All bodies share `box_`, with mass 1. The pose is set before the body joins, so its
    // broadphase entry starts in the right place.
    btRigidBody* addBody(Vec3 at) {
        btVector3 inertia(0, 0, 0);
        box_.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &box_, inertia);
        auto b = std::make_unique<btRigidBody>(info);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(at)));
        // A sleeping box would drop out of the step and make the measurement look cheaper.
        b->forceActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(b.get());
        bodies_.push_back(std::move(b));
        return bodies_.back().get();
    }

    // Serves both the ground and the boxes moved by transform. Members of the static group do not
    // pair with each other, so the 100 moved boxes can meet only the rider.
    btCollisionObject* addStatic(btCollisionShape* shape, Vec3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(at)));
        world_.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics_.push_back(std::move(o));
        return statics_.back().get();
    }

    struct Moved {
        btCollisionObject* object;
        btVector3 velocity;
    };
    struct Driven {
        btRigidBody* body;
        btVector3 velocity;
    };
    // The world points at the dispatcher, broadphase and solver, so they are declared first and
    // outlive it. The shapes likewise outlive the bodies that use them.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btBoxShape box_{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape ground_{btVector3(30.0f, 0.5f, 30.0f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<Moved> moved_;
    std::vector<Driven> driven_;
    long steps_ = 0;
};

// World needs a constructor taking the scene flag and a step(). Construction and warm-up run
// outside the timed loop, so the result is the cost of step() alone.
template <class World>
void fixedStep(benchmark::State& state) {
    World world(state.range(0) != 0);
    // 200 steps are four swings of 50, which also gives the sliding boxes time to settle on the
    // ground.
    for (int i = 0; i < 200; ++i) world.step();  // past the first contacts
    for (auto _ : state) world.step();
}

// Argument 0 runs the sliding scene and 1 the byTransform scene. Both worlds take the same pair,
// so results compare line by line.
BENCHMARK_TEMPLATE(fixedStep, OurWorld)->ArgName("byTransform")->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(fixedStep, BareWorld)->ArgName("byTransform")->Arg(0)->Arg(1);

}  // namespace
