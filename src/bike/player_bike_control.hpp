#pragma once
// The player's bike: motion from tilt and pedals, wheelie, nitrous, contacts,
// close calls, pickups and the crash.

#include "platform/core/behaviour.hpp"

namespace game {

class playerBIKEControl final : public engine::Behaviour<playerBIKEControl> {
public:
    enum playerstates : int { playerLive = 0, Playerdead = 1 };

    float carSpeed = 0.0f;
    float wheelSpeed = 0.0f;
    float turnSpeed = 1.0f;
    bool gameover = false;
    playerstates currentState = playerLive;

    static inline float isDoubleSpeed = 1.0f;
    static inline engine::Vec3 thisPosition{0.0f};
    static inline engine::Vec3 movementstatic{0.0f};
    static inline bool carcrashtime = false;
};

}  // namespace game
