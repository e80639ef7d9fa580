#pragma once
// A follower that drifts forward with the bike's speed value while a ride or
// the menu is up, kept within the road's width.

#include "platform/core/behaviour.hpp"

namespace game {

class SmoothFollow final : public engine::Behaviour<SmoothFollow> {
public:
    void fixedUpdate() override;
    std::string_view className() const override { return "SmoothFollow"; }
};

}  // namespace game
