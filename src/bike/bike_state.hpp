#pragma once
// The bike's class-level fields: where the player's bike is and how it moves,
// its crash, and its events; and the one thing a vehicle asks of the bike.
// Header-only, so the cameras, the traffic and the ride read it without
// depending on the bike's behaviour.

#include "platform/core/event.hpp"
#include "platform/core/math.hpp"

namespace game {

struct playerBIKEControlState {
    static inline float isDoubleSpeed = 1.0f;
    static inline engine::Vec3 thisPosition{0.0f};
    static inline engine::Vec3 movementstatic{0.0f};
    static inline bool carcrashtime = false;

    // Raised by nobody; the ride controller listens to it.
    static inline engine::Event<> gameEnded;
    static inline engine::Event<> switchOnMagnetPower;
    static inline engine::Event<> switchOFFMagnetPower;
};

// The bike, as a vehicle that runs into it sees it: the hit stops it (the
// player's `playerBIKEControl` is one).
class BikeHit {
public:
    virtual ~BikeHit() = default;
    virtual void stopBike() = 0;
};

}  // namespace game
