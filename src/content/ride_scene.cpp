// The ride scene ("gameplay"): the ride controller and everything its set-up,
// spawners and endings expect to find, assembled from the ride_* pieces.

#include <memory>

#include "cameras/smooth.hpp"
#include "content/ghost_rider.hpp"
#include "content/ride_parts.hpp"
#include "content/ride_starter.hpp"
#include "content/ride_tuning.hpp"
#include "content/scenes.hpp"
#include "content/sound_bank.hpp"
#include "frontend/back_key.hpp"
#include "frontend/gameplayadd.hpp"
#include "platform/audio/audio.hpp"
#include "platform/time/state_hash.hpp"
#include "ride/game_play_controller.hpp"

namespace content {

void buildRideScene(engine::Scene& scene) {
    namespace tune = ride_tuning;
    const SoundBank& sounds = SoundBank::get();

    // Created first, so its set-up runs before the glue that follows the chosen bike.
    engine::GameObject& root = scene.createObject("GamePlayController");
    auto& controller = root.addComponent<game::GamePlayController>();
    root.addComponent<engine::AudioSource>().playOnAwake = false;  // clicks, ticks, chimes and the fanfare
    root.addComponent<game::Gameplayadd>();
    controller.CHECKPOINT = {sounds.lowTime, sounds.chime};
    controller.timeupsound = sounds.tick;
    controller.btnclicksound = sounds.click;
    controller.achivementssound = sounds.fanfare;
    controller.trafficPositions.assign(tune::kTrafficPositions.begin(), tune::kTrafficPositions.end());
    controller.timerCount = tune::kTimeTrialSeconds;
    controller.oposite = tune::kOpposite;

    ride::RideBuild build{scene, controller};
    ride::buildRideWorld(build);
    ride::buildRideCameras(build);
    ride::buildRideCrashView(build);
    ride::buildRideSpeedFeel(build);
    ride::buildRideBikes(build);
    ride::buildRideRiderFalls(build);
    ride::buildRideHud(build);
    ride::buildRideControls(build);
    ride::buildRidePanels(build);
    ride::buildRideTraffic(build);

    // Escape pauses and resumes; on the result panel it goes back to the menu.
    scene.createObject("Back Key").addComponent<game::BackKey>().commands = {"resume", "menu", "pause"};

    // Last: its awake runs after the controller has activated the chosen bike.
    auto& starter = scene.createObject("RideStarter").addComponent<RideStarter>();
    starter.controller = engine::Ref<game::GamePlayController>(&controller);
    starter.follow = engine::Ref<game::smooth>(build.follow);
    for (std::size_t i = 0; i < build.bikes.size(); ++i)
        starter.bikes[i] = engine::Ref<engine::GameObject>(build.bikes[i]);
    for (engine::Button* b : build.wheelieButtons) starter.wheelieButtons.emplace_back(b);
    starter.courseBar = engine::Ref<engine::GameObject>(build.courseBar);
    starter.treesByLocation = build.treesByLocation;
    starter.treeFirstDelay = tune::kTreeFirst;
    starter.treePeriod = tune::kTreePeriod;

    // After everything the ride is made of, and outside it: the kept best ride's ghost.
    engine::GameObject& ghost = scene.createObject("ghost");
    ghost.setTag(std::string(engine::kOverlayTag));
    ghost.addComponent<GhostRider>().ride = engine::Ref<game::GamePlayController>(&controller);
}

}  // namespace content
