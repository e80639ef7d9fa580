#pragma once
// The pieces the ride scene is assembled from, one builder per file; each fills
// its part of the ride controller and leaves what later pieces need here.

#include <array>
#include <vector>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/template.hpp"
#include "platform/ui/ui_components.hpp"

namespace game {
class GamePlayController;
class smooth;
}  // namespace game

namespace content::ride {

struct RideBuild {
    engine::Scene& scene;
    game::GamePlayController& controller;
    engine::GameObject* rig = nullptr;           // "Cameras"
    std::array<engine::GameObject*, 9> bikes{};  // garage 0 … 7, police 8
    engine::Image* wheelieMeter = nullptr;       // shown by the control set with wheelies
    engine::GameObject* hud = nullptr;           // the in-ride panel
    game::smooth* follow = nullptr;
    engine::GameObject* courseBar = nullptr;
    engine::GameObject* crashView = nullptr;     // the bikes' crash camera (`came`)
    std::vector<engine::Button*> wheelieButtons{};
    bool steerByButtons = false;                 // the player steers by the on-screen buttons
    std::array<std::vector<engine::Template>, 5> treesByLocation{};
};

// World: sun, skies, weather, the leapfrogging road and each location's scenery.
void buildRideWorld(RideBuild& build);
// Cameras: the follow rig with its views, then the bikes with their riders.
void buildRideCameras(RideBuild& build);
void buildRideBikes(RideBuild& build);
// The rider each bike throws off in a crash.
void buildRideRiderFalls(RideBuild& build);
// The crash view every bike switches to when it crashes.
void buildRideCrashView(RideBuild& build);
// Speed lines and the follow camera's tremble above 100 on the speedometer.
void buildRideSpeedFeel(RideBuild& build);
// Heads-up display with the course bar and level courses, and the two control sets.
void buildRideHud(RideBuild& build);
void buildRideControls(RideBuild& build);
// Pause, result, crash, loading, hint and heavy-traffic panels.
void buildRidePanels(RideBuild& build);
// Traffic, coin, pickup and tree templates, the horn's placeholder.
void buildRideTraffic(RideBuild& build);
// The fifteen level courses on the course bar (`slider`).
void buildRideLevels(RideBuild& build, engine::GameObject& slider);

}  // namespace content::ride
