#include "traffic/traffic_car.hpp"

#include "bike/bike_state.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/time.hpp"

namespace game {

void trafficCar::start() { thisTrans = &transform(); }

void trafficCar::fixedUpdate() {
    if (!thisTrans) return;
    const float dt = time().deltaTime();
    // The placement is moved directly: traffic never steers or feels forces.
    thisTrans->translate(engine::Vec3{0.0f, 0.0f, speed * dt}, engine::Space::Self);
    // The wheels' turn a step is the same step after step.
    const engine::Quat& turn = wheelTurn_.of(wheelTurnSpeed * dt * 2.0f, [](float degrees) {
        return engine::fromEuler(engine::Vec3{degrees, 0.0f, 0.0f});
    });
    for (const auto& wheel : wheelObjs) {
        if (engine::GameObject* w = wheel.get()) w->transform().rotate(turn, engine::Space::Self);
    }
    // A vehicle that slipped out of the side of the view while ahead would never be
    // seen again once passed, and would pile up behind the rider: it goes once it is
    // behind the bike, still unseen, as one that left the view behind does.
    if (unseenAhead_ && !leaving_) {
        const auto* renderer = gameObject().getComponent(renderer_);
        if (renderer && renderer->isVisible()) {
            unseenAhead_ = false;
        } else if (playerBIKEControlState::thisPosition.z > thisTrans->position().z) {
            leaving_ = true;
            destroy(gameObject(), 1.0);
        }
    }
}

void trafficCar::onCollisionEnter(engine::Collision& collision) {
    // Both rules may apply to one contact.
    if (collision.collider.gameObject().tag().find("trafficCar") != std::string::npos) {
        destroy(gameObject());
        engine::debugLog("speed nomalized");
        speed = 60.0f;
        engine::debugLog("collosion car destroyed");
    }
    if (collision.gameObject.compareTag("Player")) {
        // Without the bike in the scene the crash still counts and the vehicle still goes.
        if (engine::GameObject* bike = find("small_truck")) {
            if (BikeHit* control = bike->getComponent<BikeHit>()) control->stopBike();
        }
        playerBIKEControlState::carcrashtime = true;
        engine::debugLog("collosion car destroyed");
        destroy(gameObject(), 0.4);
    }
}

void trafficCar::onBecameInvisible() {
    engine::debugLog("traffic is invisible");
    // Only a vehicle left behind goes; one that leaves the view ahead may come back into it.
    if (playerBIKEControlState::thisPosition.z > transform().position().z) {
        leaving_ = true;
        destroy(gameObject(), 1.0);
    } else {
        unseenAhead_ = true;
    }
}

void trafficCar::StopCar() {
    speed = 0.0f;
    wheelTurnSpeed = 0.0f;
}

}  // namespace game
