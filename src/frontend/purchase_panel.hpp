#pragma once
// Buying with cash: a BUY button asks first ("buy this for that much?"), and only
// YES sends the purchase command to the menu. A purchase the cash cannot pay goes
// straight to the menu, which refuses it, and its message says how much is missing.

#include <string>
#include <string_view>
#include <vector>

#include "frontend/mainmenu.hpp"
#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui_components.hpp"

namespace game {

class PurchasePanel final : public engine::Behaviour<PurchasePanel> {
public:
    struct Item {
        std::string command;  // the menu's purchase command ("Car2", "des", ...)
        std::string name;     // as the question names it
        int price = 0;
    };

    engine::Ref<mainmenu> menu;
    engine::Ref<engine::GameObject> question;  // the yes/no panel, hidden until asked
    engine::Ref<engine::Text> questionText;
    engine::Ref<engine::Text> shortText;  // the not-enough-cash message's line
    std::vector<Item> items;

    // An item's command asks (or, short of cash, is refused at once); "buyyes" buys
    // what was asked about, "buyno" forgets it.
    void onCommand(std::string_view command) override;

    // The purchase the question is asking about ("" when none).
    const std::string& asking() const { return asking_; }

    std::string_view className() const override { return "PurchasePanel"; }

private:
    void click() const;
    std::string asking_;
};

}  // namespace game
