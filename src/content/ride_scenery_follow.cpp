/*
 * Snaps the object's z to the multiple of period at or below the rider's.
 */
#include "content/ride_scenery_follow.hpp"

#include <cmath>

#include "bike/player_bike_control.hpp"
#include "platform/core/transform.hpp"

namespace content {

void SceneryFollow::lateUpdate() {
    if (period <= 0.0f) return;
    // With period 600, 1250 gives 1200 and -10 gives -600.
    const float z = std::floor(game::playerBIKEControl::thisPosition.z / period) * period;
    engine::Vec3 p = transform().position();
    if (p.z != z) transform().setPosition({p.x, p.y, z});
}

}  // namespace content
