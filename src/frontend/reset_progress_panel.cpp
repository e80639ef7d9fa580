/*
 * Asks for confirmation, then resets the stored progress while carrying the settings listed in
 * keep across the reset. The order matters: values are copied out, the store is reset, the copies
 * are written back, and only then is the scene loaded, so it starts on the final contents.
 */
#include "frontend/reset_progress_panel.hpp"

#include <string>
#include <vector>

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
    if (auto* store = findService<engine::SettingsStore>()) {
        struct Kept {
            std::string key;
            engine::SettingsStore::StoredValue value;
        };
        std::vector<Kept> kept;
        for (const std::string& key : keep) {
            // A key with no stored value is skipped, so the reset does not leave it with an
            // invented one.
            if (auto value = store->lookup(key)) kept.push_back({key, std::move(*value)});
        }
        if (!store->resetProgress()) {
            // The store runs on in memory and says why; the game goes on from the beginning all the same.
            engine::debugLog("Reset progress: " + store->problem().value_or("the store could not start afresh"));
        }
        std::vector<engine::SettingsStore::Entry> entries;
        for (const Kept& k : kept) entries.push_back({k.key, k.value});
        if (!entries.empty()) store->setMany(entries);
    }
    // Runs even when there is no store or the reset reported a problem.
    engine().scenes().loadScene(kMenuScene);
}

}  // namespace game
