#pragma once
// The bike's class-level fields under their own names (they are the ride
// session's): where the player's bike is and how it moves, and its crash; and
// the one thing a vehicle asks of the bike. Header-only, so the
// cameras, the traffic and the ride read it without depending on the bike's
// behaviour.

#include "ride/session_state.hpp"

namespace game {

struct playerBIKEControlState {
    static inline float& isDoubleSpeed = rideSession.isDoubleSpeed;
    static inline engine::Vec3& thisPosition = rideSession.thisPosition;
    static inline engine::Vec3& movementstatic = rideSession.movementstatic;
    static inline bool& carcrashtime = rideSession.carcrashtime;
};

// The bike, as a vehicle that runs into it sees it: the hit stops it (the
// player's `playerBIKEControl` is one).
class BikeHit {
public:
    virtual ~BikeHit() = default;
    virtual void stopBike() = 0;
};

}  // namespace game
