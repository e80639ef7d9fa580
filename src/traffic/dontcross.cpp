/*
 * Entering or staying only writes a log line, for colliders tagged "dontcross"; leaving clears the
 * shared flag whatever the tag, and the edge-heeding lane moves check that flag before they step.
 */
#include "traffic/dontcross.hpp"

#include "platform/core/game_object.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"

namespace game {
namespace {

void noteEdge(const engine::Collider& other) {
    if (other.gameObject().compareTag("dontcross")) engine::debugLog("dont cross");
}

}  // namespace

void dontcross::onTriggerEnter(engine::Collider& other) { noteEdge(other); }

void dontcross::onTriggerStay(engine::Collider& other) { noteEdge(other); }

void dontcross::onTriggerExit(engine::Collider&) {
    engine::debugLog("car can cross now");
    dontcros = false;
}

}  // namespace game
