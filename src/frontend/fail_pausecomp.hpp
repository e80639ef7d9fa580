#pragma once
// On the ride's fail and pause panels: a full-screen advert and the two small
// banners while the panel shows; the banners go when it hides.

#include <string_view>

#include "platform/core/behaviour.hpp"

namespace game {

class FAilPausecomp final : public engine::Behaviour<FAilPausecomp> {
public:
    void onEnable() override;
    void onDisable() override;
    std::string_view className() const override { return "FAilPausecomp"; }
};

}  // namespace game
