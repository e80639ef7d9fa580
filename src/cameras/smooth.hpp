#pragma once
// The ride camera rig's follow: keeps the rig on the bike and widens or narrows
// the field of view with the pedals.

#include "cameras/cameras_state.hpp"
#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace game {

class smooth final : public engine::Behaviour<smooth>, public smoothState, public CameraRigFollow {
public:
    engine::Ref<engine::GameObject> target;
    float distance = 10.0f;
    float height = 5.0f;
    float rotationDamping = 0.0f;
    float heightDamping = 0.0f;

    void fixedUpdate() override;
    // A crash ends the follow: the rig stays where the bike hit.
    void stopFollowing() override { setEnabled(false); }
    std::string_view className() const override { return "smooth"; }

private:
    void easeFieldOfView(float dt);
    void follow(float dt);
};

}  // namespace game
