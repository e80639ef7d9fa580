#include "content/ride_pickup_look.hpp"

#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/time.hpp"

namespace content {

void RidePickupLook::update() {
    // Frame after frame the turn is the same: worked out again only when it changes.
    const float degrees = degreesPerSecond * static_cast<float>(time().deltaTime());
    if (degrees != turnDegrees_ || !turnKnown_) {
        turn_ = engine::angleAxis(degrees, engine::Vec3{0.0f, 1.0f, 0.0f});
        turnDegrees_ = degrees;
        turnKnown_ = true;
    }
    // About its own upright, which is the world's: coins and pickups stand on the level road.
    if (engine::GameObject* shown = look.get()) shown->transform().rotate(turn_, engine::Space::Self);
}

void RidePickupLook::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag().find("Player") == std::string::npos) return;
    engine::GameObject* shown = look.get();
    if (auto* renderer = shown ? shown->getComponent<engine::MeshRenderer>() : nullptr) renderer->setEnabled(false);
}

}  // namespace content
