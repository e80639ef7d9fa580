/*
 * Pushes its object along its own forward axis on each fixed step, using the z of the bike's
 * shared movement value, while at least one of four ride or menu flags is set. If the object has a
 * rigidbody, its x is then held between -19 and 15.
 */
#include "cameras/smooth_follow.hpp"

#include "bike/bike_state.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "ride/ride_state.hpp"

namespace game {

void SmoothFollow::fixedUpdate() {
    using Ride = GamePlayControllerState;
    if (!(Ride::policemode || Ride::single || Ride::twoway || Ride::mainmenu)) {
        return;
    }
    // Half the bike's speed value per step, whatever the step's length.
    transform().translate({0.0f, 0.0f, 0.5f * playerBIKEControlState::movementstatic.z}, engine::Space::Self);
    if (engine::Rigidbody* rb = gameObject().getComponent<engine::Rigidbody>()) {
        float x = rb->position().x;
        if (x < -19.0f) x = -19.0f;
        if (x > 15.0f) x = 15.0f;
        rb->setPosition({x, 0.0f, 0.0f});
    }
}

}  // namespace game
