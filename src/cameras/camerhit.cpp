#include "cameras/camerhit.hpp"

#include "platform/core/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/time/time.hpp"

namespace game {

void camerhit::fixedUpdate() {
    if (!hitcamera) return;
    engine::Rigidbody* rb = gameObject().getComponent<engine::Rigidbody>();
    if (!rb) rb = &gameObject().addComponent<engine::Rigidbody>();
    transform().rotate(engine::kRight, 3.0f, engine::Space::Self);
    rb->addForce({1.0f, 5.0f, 50.0f * time().smoothDeltaTime()});
    rb->setVelocity({0.0f, 0.0f, 40.0f});
    // One per step; the first to finish ends the tumble, so later ones never extend it.
    startCoroutine("hittime");
}

engine::Routine camerhit::hittime() {
    co_await engine::wait(2.0);
    hitcamera = false;
}

}  // namespace game
