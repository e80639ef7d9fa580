#pragma once
// Coins and pickups turn on the spot, and a coin vanishes when the rider
// touches it (the bike only takes its collider away). Only the look turns: the
// collider stays on the object and still, so the physics never follows the spin.

#include "platform/core/behaviour.hpp"
#include "platform/core/last_answer.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace engine {
class GameObject;
}  // namespace engine

namespace content {

class RidePickupLook final : public engine::Behaviour<RidePickupLook> {
public:
    float degreesPerSecond = 180.0f;
    engine::Ref<engine::GameObject> look;  // the child that turns and is seen

    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    std::string_view className() const override { return "RidePickupLook"; }

private:
    engine::LastAnswer<float, engine::Quat> turn_;  // a frame's turn, by its degrees
};

}  // namespace content
