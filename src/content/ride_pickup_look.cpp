#include "content/ride_pickup_look.hpp"

#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/time.hpp"

namespace content {

void RidePickupLook::update() {
    transform().rotate(engine::Vec3{0.0f, 1.0f, 0.0f}, degreesPerSecond * static_cast<float>(time().deltaTime()),
                       engine::Space::World);
}

void RidePickupLook::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag().find("Player") == std::string::npos) return;
    if (auto* look = gameObject().getComponent<engine::MeshRenderer>()) look->setEnabled(false);
}

}  // namespace content
