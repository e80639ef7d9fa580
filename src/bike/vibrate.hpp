#pragma once
// Makes the phone give one short vibration when asked.

#include "platform/core/behaviour.hpp"

namespace game {

class vibrate final : public engine::Behaviour<vibrate> {
public:
    void vibratae();
    void onCommand(std::string_view command) override;
    std::string_view className() const override { return "vibrate"; }

    static constexpr auto methods = engine::MethodTable{
        engine::method("vibratae", &vibrate::vibratae),
    };
};

}  // namespace game
