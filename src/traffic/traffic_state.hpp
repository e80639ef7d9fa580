#pragma once
// The traffic's class-level fields under their own names (they are the ride
// session's): the horn request, the pushed vehicle's side occupancy, the
// road-edge flag and the road block count. Header-only, so the bike sounds the
// horn without depending on the traffic's behaviour.

#include "ride/session_state.hpp"

namespace game {

struct raycasttrestState {
    static inline bool& carhorns = rideSession.carhorns;
    // Side occupancy reported by the side sensors of the vehicle being pushed.
    static inline bool& trafraycast = rideSession.trafraycast;
    static inline bool& rightback = rideSession.rightback;
    static inline bool& m_left = rideSession.m_left;
    static inline bool& leftback = rideSession.leftback;
};

struct dontcrossState {
    // Only ever cleared by dontcross; while set, the moves to and from the outer lanes do nothing.
    static inline bool& dontcros = rideSession.dontcros;
};

struct RoadGeneratorState {
    // Numbers the moved blocks for the whole run of the program, across rides.
    static inline std::int32_t& roadBlockCount = rideSession.roadBlockCount;
};

}  // namespace game
