#include "frontend/reset_progress_panel.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"

namespace game {
namespace {

constexpr int kMenuScene = 1;

}  // namespace

void ResetProgressPanel::onCommand(std::string_view command) {
    engine::GameObject* panel = confirmation.get();
    if (command == "resetprogress" || command == "resetno") {
        if (panel) panel->setActive(command == "resetprogress");
        return;
    }
    if (command != "resetyes") return;
    if (panel) panel->setActive(false);
    if (auto* store = findService<engine::SettingsStore>(); store && !store->resetProgress()) {
        // The store runs on in memory and says why; the game goes on from the beginning all the same.
        engine::debugLog("Reset progress: " + store->problem().value_or("the store could not start afresh"));
    }
    engine().scenes().loadScene(kMenuScene);
}

}  // namespace game
