#pragma once
// What the physics world handed to Bullet, frame by frame: every collision object
// with its shape, the poses that changed before each step and the rays cast. A
// benchmark replays it in a bare Bullet world to price the ride's own physics.

#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

struct PhysicsRecording {
    struct Box {
        Vec3 position{0.0f};  // in the object's own space (a compound's child)
        Quat rotation = identityRotation();
        Vec3 halfExtents{0.5f};
    };
    struct Object {
        std::vector<Box> boxes;  // one box at the origin when not a compound
        bool compound = false;
        int flags = 0;  // Bullet's collision flags
        int group = 0;
        int mask = 0;
        bool sleeping = false;  // left asleep until moved (resting static objects)
        bool alwaysAwake = false;
        std::uint32_t carrier = 0;  // objects of one rigid body (1 + its index) never pair; 0 for none
        bool rigid = false;         // a btRigidBody (kinematic or dynamic)
        float mass = 0.0f;
        Vec3 inertia{0.0f};
        Vec3 linearFactor{1.0f};
        Vec3 angularFactor{1.0f};
        float linearDamping = 0.0f;
        float angularDamping = 0.0f;
        float friction = 0.5f;
        float restitution = 0.0f;
    };
    struct Move {
        std::uint32_t object = 0;  // index into `objects`
        Vec3 position{0.0f};
        Quat rotation = identityRotation();
        Vec3 velocity{0.0f};  // rigid bodies only
        Vec3 angularVelocity{0.0f};
    };
    struct Step {
        float dt = 0.02f;
        std::vector<std::uint32_t> added;    // objects put into the world before this step
        std::vector<std::uint32_t> removed;  // objects taken out before this step
        std::vector<Move> moves;             // objects whose pose or velocity changed since the last step
    };
    struct Ray {
        Vec3 from{0.0f};
        Vec3 to{0.0f};
        int afterSteps = 0;  // how many of the frame's steps came before it
    };
    struct Frame {
        std::vector<Step> steps;
        std::vector<Ray> rays;  // in the order cast
    };

    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<Object> objects;
    std::vector<Frame> frames;
};

}  // namespace engine
