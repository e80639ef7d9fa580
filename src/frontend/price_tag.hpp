#pragma once
// A BUY button that tells the truth: in its own colours while the cash pays for the
// item, dimmed and saying how much is missing while it does not.

#include <string_view>

#include "platform/core/behaviour.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/ui_components.hpp"

namespace game {

class PriceTag final : public engine::Behaviour<PriceTag> {
public:
    int price = 0;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> label;
    engine::Color affordableColor = engine::Color::white();
    engine::Color affordableText = engine::Color::white();
    engine::Color shortColor{0.3f, 0.3f, 0.3f, 1.0f};
    engine::Color shortText = engine::Color::white();
    float affordableSize = 32.0f;
    float shortSize = 22.0f;  // "NEED 150000" fits the button

    // Reads the cash every frame: a ride or a purchase may have changed it.
    void update() override;

    std::string_view className() const override { return "PriceTag"; }
};

}  // namespace game
