#pragma once
// In the ride scene: takes the menu's banners down when the ride starts.

#include <string_view>

#include "platform/core/behaviour.hpp"

namespace game {

class Gameplayadd final : public engine::Behaviour<Gameplayadd> {
public:
    void start() override;
    std::string_view className() const override { return "Gameplayadd"; }
};

}  // namespace game
