#pragma once
// Notes each step's world as Bullet holds it into a PhysicsRecording, for benchmarks:
// objects by address, a new entry when an object's shape or filtering changes, the
// poses that changed before each step and the rays cast.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/physics_internal.hpp"
#include "platform/physics/physics_recording.hpp"

namespace engine {

class PhysicsRecorder {
public:
    // `out` must outlive the recorder.
    explicit PhysicsRecorder(PhysicsRecording& out);

    // Before Bullet's part of a step: every object in `world` and every registered trigger.
    void step(const btDiscreteDynamicsWorld& world, const std::vector<std::unique_ptr<Collider::Internal>>& registered,
              double stepSeconds);
    void ray(const btVector3& from, const btVector3& to);
    void frameEnded();

private:
    struct Known {
        std::uint32_t index;
        std::uint64_t seenAt;
        btTransform pose;
        btVector3 velocity, angularVelocity;
    };

    std::uint32_t carrierIndex(const Rigidbody::Internal* b);
    PhysicsRecording::Object describe(const btCollisionObject& o);
    PhysicsRecording::Object describe(const Collider::Internal& c);
    void note(PhysicsRecording::Step& s, const void* key, PhysicsRecording::Object d, const btTransform& pose,
              const btVector3& v, const btVector3& w);

    PhysicsRecording& out_;
    std::unordered_map<const void*, Known> known_;  // Bullet objects and our triggers
    std::unordered_map<const void*, std::uint32_t> carriers_;
    std::uint64_t steps_ = 0;
};

}  // namespace engine
