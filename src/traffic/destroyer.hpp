#pragma once
// Removes its object 25 s after it starts, so short-lived scenery never piles
// up behind the rider.

#include "platform/core/behaviour.hpp"

namespace game {

class Destroyer final : public engine::Behaviour<Destroyer> {
public:
    void start() override;
    void waitanddestroy();

    static constexpr auto methods = engine::MethodTable{
        engine::method("waitanddestroy", &Destroyer::waitanddestroy),
    };
    std::string_view className() const override { return "Destroyer"; }
};

}  // namespace game
