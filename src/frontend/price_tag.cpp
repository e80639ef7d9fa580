/*
 * Compares the stored cash with one item's price and derives the button's background colour, text
 * colour, font size and wording from that single answer.
 */
#include "frontend/price_tag.hpp"

#include <string>

#include "platform/prefs/settings_store.hpp"
#include "save/save_keys.hpp"

namespace game {

void PriceTag::update() {
    const auto* store = findService<engine::SettingsStore>();
    // With no settings store, the key's own missingInt stands in for the cash, so the tag still
    // gets a definite state.
    const std::int64_t cash = store ? save::readInt(*store, save::lastscore) : save::lastscore.missingInt;
    const bool affordable = save::affords(cash, price);
    if (engine::Image* image = background.get()) image->color = affordable ? affordableColor : shortColor;
    if (engine::Text* text = label.get()) {
        text->color = affordable ? affordableText : shortText;
        text->fontSize = affordable ? affordableSize : shortSize;
        text->setText(affordable ? std::string("BUY") : "NEED " + std::to_string(save::cashMissing(cash, price)));
    }
}

}  // namespace game
