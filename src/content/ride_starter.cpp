#include "content/ride_starter.hpp"

#include <string>

#include "bike/carcontroller.hpp"
#include "bike/player_bike_control.hpp"
#include "cameras/smooth.hpp"
#include "content/ride_tuning.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/render_settings.hpp"
#include "ride/game_play_controller.hpp"
#include "save/save_keys.hpp"

namespace content {
namespace {

int locationIndex(std::string_view mode) {
    if (mode == "desert") return 1;
    if (mode == "snow") return 2;
    if (mode == "autum") return 3;
    if (mode == "water") return 4;
    return 0;
}

}  // namespace

void RideStarter::awake() {
    game::GamePlayController* ride = controller.get();
    if (!ride) return;

    // The set-up has just activated one bike; only that one answers to the name the controls look for.
    engine::GameObject* chosen = nullptr;
    std::size_t slot = 0;
    for (std::size_t i = 0; i < bikes.size(); ++i) {
        if (bikes[i] && bikes[i]->activeSelf()) {
            chosen = bikes[i].get();
            slot = i;
        }
    }
    if (chosen) {
        chosen->setName("small_truck");
        if (game::smooth* rig = follow.get()) rig->target = engine::Ref<engine::GameObject>(chosen);
        for (const auto& button : wheelieButtons) {
            if (button)
                button->target = engine::Ref<engine::Component>(chosen->getComponent<game::playerBIKEControl>());
        }
    }
    // The active control set's throttle is the one whose caps rise with distance.
    ride->speede = find("throttle");
    // The control sets are shared, so the throttle takes the chosen bike's own caps and step.
    if (chosen && ride->speede) {
        if (auto* throttle = ride->speede->getComponent<game::carcontroller>()) {
            const ride_tuning::BikeTune& tune = ride_tuning::kBikes[slot];
            throttle->carmaxspeed = tune.carmaxspeed;
            throttle->carmaxsp = tune.carmaxsp;
            throttle->throttleStep = tune.throttleStep;
        }
    }

    if (courseBar) courseBar->setActive(game::GamePlayController::levelsmode);

    if (const auto* prefs = findService<engine::SettingsStore>()) {
        const std::string mode = save::readText(*prefs, save::mode);
        const auto& trees = treesByLocation[static_cast<std::size_t>(locationIndex(mode))];
        if (trees.size() >= 2) ride->sideTres = trees;
    }
}

void RideStarter::start() {
    if (game::GamePlayController* ride = controller.get()) ride->OnGameStart();
    invokeRepeating("spawnTrees", treeFirstDelay, treePeriod);
    // The haze takes the colour of the drawn sky's horizon.
    if (auto* look = findService<engine::RenderSettings>()) look->fogColor = look->skybox.horizon;
}

void RideStarter::spawnTrees() {
    game::GamePlayController* ride = controller.get();
    if (ride && ride->isActiveAndEnabled() && ride->playerObj) ride->generateSideTress();
}

}  // namespace content
