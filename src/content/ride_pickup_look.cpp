#include "content/ride_pickup_look.hpp"

#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/time.hpp"

namespace content {

void RidePickupLook::update() {
    // Frame after frame the turn is the same.
    const engine::Quat& turn = turn_.of(degreesPerSecond * static_cast<float>(time().deltaTime()),
                                        [](float degrees) { return engine::angleAxis(degrees, engine::kUp); });
    // About its own upright, which is the world's: coins and pickups stand on the level road.
    if (engine::GameObject* shown = look.get()) shown->transform().rotate(turn, engine::Space::Self);
}

void RidePickupLook::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag().find("Player") == std::string::npos) return;
    engine::GameObject* shown = look.get();
    if (auto* renderer = shown ? shown->getComponent<engine::MeshRenderer>() : nullptr) renderer->setEnabled(false);
}

}  // namespace content
