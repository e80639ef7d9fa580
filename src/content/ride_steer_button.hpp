#pragma once
// An on-screen steer button of the ride: held, it leans the input service's
// virtual tilt towards its side, as tilting the device would.

#include "platform/core/behaviour.hpp"

namespace content {

class SteerButton final : public engine::Behaviour<SteerButton> {
public:
    int direction = 0;  // -1 left, +1 right

    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;
    // Hidden while held (pause, result, scene change): the lean must not stay on.
    void onDisable() override;

    bool held() const { return held_; }
    std::string_view className() const override { return "SteerButton"; }

private:
    void release();
    bool held_ = false;
};

}  // namespace content
