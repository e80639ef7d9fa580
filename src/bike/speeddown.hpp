#pragma once
// The brake pedal: while held it cuts the bike's speed value and pulls the
// displayed speed to 40, with the brake sound, lights and a narrower view.

#include "platform/audio/audio.hpp"
#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/render_components.hpp"

namespace game {

class playerBIKEControl;

class speeddown final : public engine::Behaviour<speeddown> {
public:
    engine::Ref<engine::GameObject> carcont;  // the bike, "small_truck"
    bool carspeed = false;                    // held
    bool speedevent = true;                   // released
    engine::Ref<engine::Animation> boday_car_anim;
    engine::Ref<engine::AudioSource> engineSoundOn;
    engine::Ref<engine::AudioSource> brake;
    bool brakeT = false;  // the brake sound's half-second window is running
    engine::Ref<engine::GameObject> carbrakelihts;

    void start() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;
    std::string_view className() const override { return "speeddown"; }

    engine::Routine wait();

    static constexpr auto methods = engine::MethodTable{
        engine::method("wait", &speeddown::wait),
    };

private:
    engine::Ref<playerBIKEControl> bike_;  // asked every frame: remembered
};

}  // namespace game
