/*
 * Clicks the first button in the command list that exists and is interactable, on a frame where
 * one of the keys goes down; missing or disabled buttons are passed over, and at most one is
 * clicked.
 */
#include "frontend/back_key.hpp"

#include <algorithm>

#include "platform/input/input.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"

namespace game {

void BackKey::update() {
    const auto* input = findService<engine::Input>();
    const auto* ui = findService<engine::UiSystem>();
    if (!input || !ui) return;
    if (std::none_of(keys.begin(), keys.end(), [&](const std::string& k) { return input->getKeyDown(k); })) return;
    for (const std::string& command : commands) {
        engine::Button* button = ui->findButton(command);
        if (button && button->interactable) {
            button->click();
            return;
        }
    }
}

}  // namespace game
