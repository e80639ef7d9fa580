#pragma once
// Takes the ride controls off the screen while the pause or result panel
// shows, so a pedal or horn press as the ride ends can never land on a panel
// button behind it (and no pedal is drawn over a panel). The controls' canvases
// are switched off, not their objects: the pedals keep their state and sounds.

#include <array>
#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui_components.hpp"

namespace content {

class RideControlsCover final : public engine::Behaviour<RideControlsCover> {
public:
    std::array<engine::Ref<engine::Canvas>, 2> controls;
    std::vector<engine::Ref<engine::GameObject>> panels;  // any of them showing hides the controls

    // Every frame, time scale 0 included (the result panel freezes the ride).
    void update() override;
    std::string_view className() const override { return "RideControlsCover"; }
};

}  // namespace content
