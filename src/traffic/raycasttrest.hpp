#pragma once
// The lane changer: looks ahead with a ray and, when the horn sounds or it
// rides a pusher, has the vehicle ahead move into a free lane.

#include "platform/core/behaviour.hpp"

namespace game {

class raycasttrest final : public engine::Behaviour<raycasttrest> {
public:
    static inline bool carhorns = false;
    // Side occupancy reported by the side sensors of the vehicle being pushed.
    static inline bool trafraycast = false;
    static inline bool rightback = false;
    static inline bool m_left = false;
    static inline bool leftback = false;
};

}  // namespace game
