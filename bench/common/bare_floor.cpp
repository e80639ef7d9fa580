/*
 * Builds a Bullet world of moving car boxes, trigger boxes and velocity-driven bodies, then steps
 * it at a fixed rate inside 60 Hz frames. The constructor fills the world and runs it past its
 * first contacts, so frame() starts from a settled state. Each step writes the new poses and
 * velocities first and then lets Bullet simulate once. World owns the shapes, motion states and
 * objects, while Bullet holds plain pointers to them, so the destructor takes the objects out
 * before the members are freed.
 */
#include "common/bare_floor.hpp"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace bench {

namespace {
constexpr double kStep = 0.02;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kLaneWidth = 3.5f;
constexpr float kGap = 14.0f;        // metres between cars in a lane
constexpr float kRoadLength = 600.0f;  // cars wrap around behind the rider
}  // namespace

// Declaration order matters: the Bullet world points at the dispatcher, broadphase and solver
// declared above it, and the objects use the shapes, so each is destroyed before what it depends
// on.
struct BareFloor::World {
    // A plain pointer into `objects` or `bodies`. It stays valid when those vectors grow, because
    // they hold unique_ptrs and the objects themselves do not move.
    struct Moved {
        btCollisionObject* object;
        float speed;
    };
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape car{btVector3(1.0f, 0.75f, 2.2f)};
    btBoxShape sensor{btVector3(1.6f, 0.75f, 4.0f)};
    btBoxShape bike{btVector3(0.4f, 0.6f, 1.1f)};
    btBoxShape ground{btVector3(20.0f, 0.5f, 1000.0f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<Moved> moved;
    double accumulator = 0.0;

    btCollisionObject& addObject(btCollisionShape& shape, btVector3 at, int flags) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setCollisionFlags(flags);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
        return *objects.back();
    }

    // Mass 0 makes the box immovable for the solver, so contacts cannot push a car off its lane.
    // The motion state is stored first because the body keeps a pointer to it.
    btRigidBody& addKinematic(btCollisionShape& shape, btVector3 at, int flags) {
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        btRigidBody::btRigidBodyConstructionInfo info(0, motions.back().get(), &shape);
        auto b = std::make_unique<btRigidBody>(info);
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT | flags);
        b->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
        return *bodies.back();
    }

    void step() {
        for (Moved& m : moved) {
            btTransform t = m.object->getWorldTransform();
            btVector3 p = t.getOrigin() + btVector3(0, 0, m.speed * static_cast<btScalar>(kStep));
            // Subtracting the length rather than setting 0 keeps the overshoot: 600.05 becomes
            // 0.05, so cars of one lane keep their spacing across the wrap.
            if (p.z() > kRoadLength) p.setZ(p.z() - kRoadLength);
            t.setOrigin(p);
            m.object->setWorldTransform(t);
            // Bullet reads a kinematic body's pose back from its motion state at the start of a
            // step. With the transform alone changed, the car would return to its old place.
            // Sensors are not rigid bodies, so the upcast gives null for them.
            if (auto* b = btRigidBody::upcast(m.object); b && b->getMotionState()) b->getMotionState()->setWorldTransform(t);
        }
        for (auto& b : bodies) {
            // `bodies` holds the kinematic cars as well as the driven bodies, and the cars move by
            // transform above.
            if (b->isStaticOrKinematicObject()) continue;
            // The vertical speed is kept so that gravity and ground contact go on acting; sideways
            // drift is cleared.
            b->setLinearVelocity(btVector3(0, b->getLinearVelocity().y(), 25.0f));
        }
        // With 0 as the substep limit Bullet advances once by exactly kStep and keeps no time of
        // its own. The accumulator in frame() does that job.
        world.stepSimulation(static_cast<btScalar>(kStep), 0);
    }
};

BareFloor::BareFloor(int solids, int triggers, int bodies) : w_(std::make_unique<World>()) {
    World& w = *w_;
    w.world.setGravity(btVector3(0, -9.81f, 0));
    w.addObject(w.ground, btVector3(0, -0.5f, 0), btCollisionObject::CF_STATIC_OBJECT);
    // Cars in four lanes, each carrying its share of the trigger boxes (sensors, close-call volumes).
    std::vector<btVector3> cars;
    for (int i = 0; i < solids; ++i) {
        // Car 5 is in lane 5 % 4 - 1.5 = -0.5, so x = -1.75. Its row is 5 / 4 = 1, so z = 30 + 14
        // = 44, and its speed is 8 + 1 * 2 = 10 m/s.
        const float lane = static_cast<float>(i % 4) - 1.5f;
        const btVector3 at(lane * kLaneWidth, 0.75f, 30.0f + static_cast<float>(i / 4) * kGap);
        btRigidBody& car = w.addKinematic(w.car, at, 0);
        w.moved.push_back({&car, 8.0f + static_cast<float>(i % 4) * 2.0f});
        cars.push_back(at);
    }
    for (int i = 0; i < triggers; ++i) {
        const btVector3 at = cars.empty() ? btVector3(0, 0.75f, 40.0f + static_cast<float>(i) * kGap)
                                          : cars[static_cast<std::size_t>(i) % cars.size()];
        btCollisionObject& s = w.addObject(w.sensor, at, btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                              btCollisionObject::CF_KINEMATIC_OBJECT);
        s.setActivationState(DISABLE_DEACTIVATION);
        // Cars were pushed to `moved` first, so an index below cars.size() always finds a car.
        // Sharing its start and speed keeps the trigger on it, through the wrap too. With 100 cars
        // and 250 triggers, cars 0 to 49 carry three and the others two.
        const float speed = cars.empty() ? 10.0f : w.moved[static_cast<std::size_t>(i) % cars.size()].speed;
        w.moved.push_back({&s, speed});
    }
    for (int i = 0; i < bodies; ++i) {
        btVector3 inertia(0, 0, 0);
        w.bike.calculateLocalInertia(200, inertia);
        w.motions.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), btVector3(static_cast<float>(i) * 3.0f, 0.6f, 0))));
        btRigidBody::btRigidBodyConstructionInfo info(200, w.motions.back().get(), &w.bike, inertia);
        auto b = std::make_unique<btRigidBody>(info);
        // No rotation: the body slides upright however it is hit.
        b->setAngularFactor(btVector3(0, 0, 0));
        b->setActivationState(DISABLE_DEACTIVATION);
        w.world.addRigidBody(b.get());
        w.bodies.push_back(std::move(b));
    }
    // 300 steps of 0.02 s are 6 simulated seconds.
    for (int i = 0; i < 300; ++i) w.step();  // past the first contacts
}

BareFloor::~BareFloor() {
    World& w = *w_;
    for (auto& b : w.bodies) w.world.removeRigidBody(b.get());
    for (auto& o : w.objects) w.world.removeCollisionObject(o.get());
}

void BareFloor::frame() {
    World& w = *w_;
    w.accumulator += kFrame;
    // The remainder carries over: the first frame holds 0.0167 s and runs no step, the second
    // reaches 0.0333 s, runs one and leaves 0.0133 s. On average that is five steps in six frames.
    while (w.accumulator >= kStep) {
        w.accumulator -= kStep;
        w.step();
    }
}

}  // namespace bench
