#pragma once
// A tip goes by itself once the player does what it says: the first tip (steer,
// gas, brake) on the first steer, gas or brake, the horn tip on the first horn.
// It dismisses them as their buttons do, so the dismissal is stored the same way.

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace game {
class GamePlayController;
}

namespace content {

class RideTipWatch final : public engine::Behaviour<RideTipWatch> {
public:
    engine::Ref<game::GamePlayController> ride;
    float steerTilt = 0.25f;  // a tilt (g) past this counts as steering

    void update() override;
    std::string_view className() const override { return "RideTipWatch"; }
};

}  // namespace content
