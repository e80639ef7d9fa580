#pragma once
// The ride camera rig's follow: keeps the rig on the bike and widens or narrows
// the field of view with the pedals.

#include "platform/core/behaviour.hpp"

namespace game {

class smooth final : public engine::Behaviour<smooth> {
public:
    static inline bool camerafov = false;
    static inline bool brake = false;
};

}  // namespace game
