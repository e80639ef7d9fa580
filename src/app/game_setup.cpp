#include "app/game_setup.hpp"

#include "backends/headless/headless_services.hpp"
#include "content/scenes.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_system.hpp"
#include "ride/game_play_controller.hpp"
#include "save/save_keys.hpp"

namespace app {

void installGame(engine::Engine& engine, engine::SettingsStore& store) {
    engine::installHeadlessServices(engine);
    engine.addSystem<engine::PhysicsWorld>();
    engine.addSystem<engine::UiSystem>(engine);
    // The running score changes at every tick and coin: it reaches the file within the
    // store's delay, off the frame's thread; banking writes it at once.
    store.writeLazily(save::finalscore);
    engine.services().provide(store);
    if (auto* audio = engine.services().find<engine::AudioSystem>()) {
        save::applyAudioSwitches(store, *audio);
        // The program reads nothing back from the headless recorder: it keeps no sound log.
        if (auto* recorder = audio->recorder()) recorder->setRecording(false);
    }
    content::registerScenes(engine.scenes());
}

void startGame(engine::Engine& engine) { engine.scenes().loadNow(content::kSplashIndex); }

void pauseRide(engine::Engine& engine) {
    if (!engine.hasScene()) return;
    for (engine::Component* c : engine.scene().components()) {
        auto* ride = dynamic_cast<game::GamePlayController*>(c);
        // A ride that is inactive or disabled is passed over; the first running one takes the
        // command and ends the search.
        if (ride && ride->isActiveAndEnabled()) {
            ride->btnnamemenu("pause");
            return;
        }
    }
}

}  // namespace app
