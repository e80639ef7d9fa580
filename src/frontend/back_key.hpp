#pragma once
// The back key (Escape on a desktop, the back button on a phone): presses the
// first button of `commands` that the player could press now, so it always does
// what the screen offers, from closing a pop-up to pausing a ride.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.hpp"

namespace game {

class BackKey final : public engine::Behaviour<BackKey> {
public:
    // Button commands in the order they are tried: the innermost panel's first.
    std::vector<std::string> commands;
    // The keys that go back (a gamepad's B can join Escape where B brakes nothing).
    std::vector<std::string> keys{"escape"};

    void update() override;

    std::string_view className() const override { return "BackKey"; }
};

}  // namespace game
