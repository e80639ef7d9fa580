/*
 * Leapfrogs the road: when the player enters this block's trigger, the other block is renamed with
 * a running number and shifted by BlockDistance along its own z axis.
 */
#include "traffic/road_generator.hpp"

#include <string>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/time/engine.hpp"

namespace game {
namespace {

// The bike's several colliders enter one after another; the block moves once for them all.
constexpr double kRearmDelay = 0.5;

}  // namespace

void RoadGenerator::onTriggerEnter(engine::Collider& other) {
    // Matches any tag containing "Player".
    if (other.gameObject().tag().find("Player") == std::string::npos || justOnce) return;
    engine::debugLog("path generated");
    engine::GameObject* block = otherRoadBlock.get();
    // Returning before justOnce is set leaves the trigger armed when there is no block to move.
    if (!block) return;
    block->setName("road" + std::to_string(roadBlockCount));
    ++roadBlockCount;
    block->transform().translate(engine::Vec3{0.0f, 0.0f, BlockDistance}, engine::Space::Self);
    invoke("SwitchRoadBlocks", kRearmDelay);
    justOnce = true;
}

void RoadGenerator::SwitchRoadBlocks() { justOnce = false; }

// Reloads the current scene by its build index.
void RoadGenerator::btn() { engine().scenes().loadScene(scene().buildIndex()); }

}  // namespace game
