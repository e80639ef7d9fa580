#pragma once
// The throttle pedal: while held it raises the bike's speed value, wheel spin
// and the displayed speed each frame, and widens the camera's view.

#include "platform/audio/audio.hpp"
#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace engine {
class Animation;
}  // namespace engine

namespace game {

class playerBIKEControl;

class carcontroller final : public engine::Behaviour<carcontroller> {
public:
    engine::Ref<engine::GameObject> carcont;  // the bike, "small_truck"
    bool carspeed = false;                    // held
    bool speedevent = true;                   // released
    bool speed_down = false;                  // slowing after a release
    int carmaxspeed = 6;
    int carmaxsp = 150;
    float throttleStep = 0.05f;  // carSpeed gained per frame while held; each bike has its own
    bool above100 = false;
    engine::Ref<engine::AudioSource> engineSoundOn;
    float maxEngineSoundVolume = 0.7f;
    engine::Ref<engine::GameObject> carbody;  // "speedb", carries the throttle animation
    bool speedt = false;

    void start() override;
    void update() override;
    void onPointerDown(const engine::PointerEvent& event) override;
    void onPointerUp(const engine::PointerEvent& event) override;
    std::string_view className() const override { return "carcontroller"; }

    engine::Routine wait();

    static constexpr auto methods = engine::MethodTable{
        engine::method("wait", &carcontroller::wait),
    };

private:
    // Asked every frame: remembered (see GameObject::getComponent(Ref&)).
    engine::Ref<playerBIKEControl> bike_;
    engine::Ref<engine::Animation> bodyAnimation_;
};

}  // namespace game
