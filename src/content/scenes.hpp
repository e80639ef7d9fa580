#pragma once
// The game's three scenes, built from code: the splash (build index 0), the
// menu (index 1) and the ride ("gameplay", index 2).

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

namespace content {

inline constexpr int kSplashIndex = 0;
inline constexpr int kMenuIndex = 1;
inline constexpr int kRideIndex = 2;

void buildSplashScene(engine::Scene& scene);
void buildMenuScene(engine::Scene& scene);
void buildRideScene(engine::Scene& scene);

// Registers the three scenes by index and name.
void registerScenes(engine::SceneManager& scenes);

}  // namespace content
