#pragma once
// The ride's own physics alone: a bare Bullet world replaying a recording of a real
// ride (every collision object with its shape and filtering, the poses and velocities
// the game set before each step, the rays it cast). Trigger pairs stop at Bullet's
// broadphase, so the floor does less than the game must; solid pairs get Bullet's
// full contact work.

#include <cstddef>
#include <memory>

#include "platform/physics/physics_recording.hpp"

namespace bench {

class OwnPhysicsFloor {
public:
    explicit OwnPhysicsFloor(const engine::PhysicsRecording& recording);
    ~OwnPhysicsFloor();
    OwnPhysicsFloor(const OwnPhysicsFloor&) = delete;
    OwnPhysicsFloor& operator=(const OwnPhysicsFloor&) = delete;

    // Replays the next recorded frame; after the last, starts again from the first
    // with the world emptied (not timed by callers who start over with `restart`).
    void frame();
    void restart();
    std::size_t frameIndex() const;
    std::size_t frameCount() const;
    std::size_t rayHits() const;

private:
    struct World;
    std::unique_ptr<World> w_;
};

}  // namespace bench
