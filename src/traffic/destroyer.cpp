/*
 * Times its object's removal with a repeating call whose first run requests a delayed destroy.
 */
#include "traffic/destroyer.hpp"

#include "platform/core/game_object.hpp"

namespace game {

void Destroyer::start() { invokeRepeating("waitanddestroy", 20.0, 15.0); }

void Destroyer::waitanddestroy() { destroy(gameObject(), 5.0); }

}  // namespace game
