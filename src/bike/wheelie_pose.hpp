#pragma once
// Shows the wheelie the bike does. The bike's own rules pitch its root nose-up
// for the stunt but keep setting the body level each step, and turn the root
// about its ground centre, which sinks the back wheel into the road. After the
// bike's steps this pitches the body with the root and shifts the body and the
// wheels so the back wheel stays on the road: the nose rises clearly, about the
// rear axle. Only the look: the root's pose, the physics and the rules are as
// the bike left them.

#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace game {

class WheeliePose final : public engine::Behaviour<WheeliePose> {
public:
    engine::Ref<engine::GameObject> body;               // pitched with the root
    std::vector<engine::Ref<engine::GameObject>> parts;  // body and wheels: kept on the rear axle
    engine::Vec3 rearAxle{0.0f, 0.5f, -1.4f};           // from the root's origin

    void start() override;
    void lateUpdate() override;
    std::string_view className() const override { return "WheeliePose"; }

private:
    std::vector<engine::Vec3> rest_;
};

}  // namespace game
