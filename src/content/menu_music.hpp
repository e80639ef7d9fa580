#pragma once
// Plays the menu's music while its play-on-start switch is on and pauses it
// when the switch goes off, so the music switch is heard at once.

#include <string_view>

#include "platform/audio/audio.hpp"
#include "platform/core/behaviour.hpp"

namespace content {

class MenuMusic final : public engine::Behaviour<MenuMusic> {
public:
    engine::Ref<engine::AudioSource> music;

    // After the menu's own step, which sets the switch from the saved setting.
    void lateUpdate() override;

    std::string_view className() const override { return "MenuMusic"; }
};

}  // namespace content
