/*
 * Saves the choice as 1 or 0, then redraws the mark from the store, so the mark follows what was
 * saved and not the argument passed in.
 */
#include "content/menu_ghost_switch.hpp"

#include "platform/audio/audio.hpp"
#include "platform/prefs/settings_store.hpp"
#include "save/save_keys.hpp"

namespace content {

void GhostSwitch::start() { show(); }

void GhostSwitch::onCommand(std::string_view command) {
    if (command == "ghoston") ghoston();
    if (command == "ghostoff") ghostoff();
}

void GhostSwitch::set(bool on) {
    auto* store = findService<engine::SettingsStore>();
    // Without a store nothing is saved, and neither the click nor the redraw follows.
    if (!store) return;
    store->setInt(save::ghost, on ? 1 : 0);
    if (store->getString(save::sound, "") == save::on) {
        if (auto* click = gameObject().getComponent<engine::AudioSource>()) click->play();
    }
    show();
}

void GhostSwitch::show() {
    const auto* store = findService<engine::SettingsStore>();
    // Any stored number but 0 counts as on.
    const bool on = !store || save::readInt(*store, save::ghost) != 0;
    if (engine::GameObject* mark = onMark.get()) mark->setActive(on);
}

}  // namespace content
