#pragma once
// The screenshot key: "f9" saves the screen as the next free "screenshot<n>.png"
// in the platform's pictures folder.

#include <string_view>

#include "platform/core/behaviour.hpp"

namespace game {

class TakeScreenshot final : public engine::Behaviour<TakeScreenshot> {
public:
    int screenshotCount = 0;

    void update() override;

    std::string_view className() const override { return "TakeScreenshot"; }
};

}  // namespace game
