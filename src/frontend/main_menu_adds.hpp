#pragma once
// On the menu's panels: shows the two small banners each time the panel appears.

#include <string_view>

#include "platform/core/behaviour.hpp"

namespace game {

class MainMenuAdds final : public engine::Behaviour<MainMenuAdds> {
public:
    void onEnable() override;
    std::string_view className() const override { return "MainMenuAdds"; }
};

}  // namespace game
