#pragma once
// One traffic vehicle: drives straight on along its own forward axis, spins its
// wheels, and removes itself after touching traffic or the bike, or once it has
// dropped out of view behind the bike.

#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/last_answer.hpp"
#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class trafficCar final : public engine::Behaviour<trafficCar> {
public:
    // Own placement, cached at start; it lives exactly as long as this component.
    engine::Transform* thisTrans = nullptr;
    float speed = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> wheelObjs;
    float wheelTurnSpeed = 0.0f;

    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(engine::Collision& collision) override;
    void onBecameInvisible() override;

    // Sent by name by the bike on a crash; a stopped vehicle never starts again.
    void StopCar();

    static constexpr auto methods = engine::MethodTable{
        engine::method("StopCar", &trafficCar::StopCar),
    };
    std::string_view className() const override { return "trafficCar"; }

private:
    // Left the view while still ahead: removed once it is behind the bike and still unseen.
    bool unseenAhead_ = false;
    bool leaving_ = false;
    engine::Ref<engine::MeshRenderer> renderer_;  // its own body's look, asked while unseen ahead
    engine::LastAnswer<float, engine::Quat> wheelTurn_;  // a step's wheel turn, by its degrees
};

}  // namespace game
