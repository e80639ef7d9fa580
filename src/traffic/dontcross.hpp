#pragma once
// A road-edge trigger volume holding the shared road-edge flag that the lane
// changer's outer moves respect.

#include "platform/core/behaviour.hpp"
#include "traffic/traffic_state.hpp"

namespace game {

class dontcross final : public engine::Behaviour<dontcross>, public dontcrossState {
public:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    std::string_view className() const override { return "dontcross"; }
};

}  // namespace game
