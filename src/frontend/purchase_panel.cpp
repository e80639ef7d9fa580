/*
 * Turns an item's command into a yes/no question and holds that command in asking_ until the
 * answer arrives. Yes passes it to the menu's btn, which makes the purchase; no drops it. An item
 * the cash cannot pay for skips the question and leaves asking_ untouched.
 */
#include "frontend/purchase_panel.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/audio/audio.hpp"
#include "platform/prefs/settings_store.hpp"
#include "save/save_keys.hpp"

namespace game {

void PurchasePanel::onCommand(std::string_view command) {
    engine::GameObject* panel = question.get();
    if (command == "buyyes" || command == "buyno") {
        if (panel) panel->setActive(false);
        // Emptied before the menu is called, so a repeated "buyyes" without a new question finds
        // no item and buys nothing.
        const std::string item = std::exchange(asking_, std::string());
        if (command == "buyno") click();
        // The menu's purchase plays its own click, and checks the cash again.
        if (command == "buyyes" && !item.empty()) {
            if (mainmenu* m = menu.get()) m->btn(item);
        }
        return;
    }
    for (const Item& item : items) {
        if (command != item.command) continue;
        const auto* store = findService<engine::SettingsStore>();
        const std::int64_t cash = store ? save::readInt(*store, save::lastscore) : save::lastscore.missingInt;
        if (!save::affords(cash, item.price)) {
            if (engine::Text* t = shortText.get()) {
                t->setText("You need " + std::to_string(save::cashMissing(cash, item.price)) +
                           " more cash.\nRide, pass close and bank your score.");
            }
            if (mainmenu* m = menu.get()) m->btn(item.command);
            return;
        }
        asking_ = item.command;
        click();
        if (engine::Text* t = questionText.get()) {
            // With 6000 cash and a price of 5000, the second line reads "6000 cash now, 1000
            // after."
            t->setText("Buy " + item.name + " for " + std::to_string(item.price) + "?\n" + std::to_string(cash) +
                       " cash now, " + std::to_string(cash - item.price) + " after.");
        }
        if (panel) panel->setActive(true);
        return;
    }
}

void PurchasePanel::click() const {
    const auto* store = findService<engine::SettingsStore>();
    // Without a store the click stays silent, just as when the sound setting is anything but on.
    if (!store || save::readText(*store, save::sound) != save::on) return;
    if (auto* source = gameObject().getComponent<engine::AudioSource>()) source->play();
}

}  // namespace game
