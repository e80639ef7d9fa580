#pragma once
// On a loading panel: asks for a full-screen advert each time the panel appears.

#include <string_view>

#include "platform/core/behaviour.hpp"

namespace game {

class Loadingg final : public engine::Behaviour<Loadingg> {
public:
    void onEnable() override;
    std::string_view className() const override { return "Loadingg"; }
};

}  // namespace game
