#pragma once
// The traffic's class-level fields: the horn request, the pushed vehicle's side
// occupancy, the road-edge flag and the road block count. Header-only, so the
// bike sounds the horn without depending on the traffic's behaviour.

#include <cstdint>

namespace game {

struct raycasttrestState {
    static inline bool carhorns = false;
    // Side occupancy reported by the side sensors of the vehicle being pushed.
    static inline bool trafraycast = false;
    static inline bool rightback = false;
    static inline bool m_left = false;
    static inline bool leftback = false;
};

struct dontcrossState {
    // Only ever cleared by dontcross; while set, the moves to and from the outer lanes do nothing.
    static inline bool dontcros = false;
};

struct RoadGeneratorState {
    // Numbers the moved blocks for the whole run of the program, across rides.
    static inline std::int32_t roadBlockCount = 1;
};

}  // namespace game
