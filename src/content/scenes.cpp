/*
 * Ties each scene's build index and name to the function that fills it with objects.
 */
#include "content/scenes.hpp"

#include "platform/core/scene_manager.hpp"

namespace content {

void registerScenes(engine::SceneManager& scenes) {
    scenes.add(kSplashIndex, "splash", buildSplashScene);
    scenes.add(kMenuIndex, "menu", buildMenuScene);
    // mainmenu::loadRide() loads the ride by this name, so change both together.
    scenes.add(kRideIndex, "gameplay", buildRideScene);
}

}  // namespace content
