#pragma once
// The horn button: sounds the horn and lights, and tells the traffic ahead to
// move aside while it is held.

#include "platform/audio/audio.hpp"
#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace game {

class carhorn final : public engine::Behaviour<carhorn> {
public:
    engine::Ref<engine::AudioSource> engineSoundOn;  // the horn sound, on "horn"
    engine::Ref<engine::GameObject> hornlights;

    void start() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;
    std::string_view className() const override { return "carhorn"; }
};

}  // namespace game
