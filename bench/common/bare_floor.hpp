#pragma once
// A bare Bullet world with a ride's moving shapes: kinematic boxes moved by
// transform each fixed step (traffic), trigger boxes riding with them, and
// dynamic bodies driven by velocity on a ground (the bike). No engine, no
// contact bookkeeping: the floor our frame is measured against.

#include <memory>

namespace bench {

class BareFloor {
public:
    BareFloor(int solids, int triggers, int bodies);
    ~BareFloor();
    BareFloor(const BareFloor&) = delete;
    BareFloor& operator=(const BareFloor&) = delete;

    // One 60 fps frame: the fixed steps (0.02 s) that fit in it, as the engine's loop runs them.
    void frame();

private:
    struct World;
    std::unique_ptr<World> w_;
};

}  // namespace bench
