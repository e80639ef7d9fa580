#pragma once
// Test support for the bike, pedal and camera components: an engine with the
// services they use (physics, input, audio, device, an in-memory settings
// store) that puts the class-level fields back to their start values around each test.

#include <memory>
#include <string>
#include <utility>

#include "bike/player_bike_control.hpp"
#include "cameras/bike_camera.hpp"
#include "cameras/camerhit.hpp"
#include "cameras/smooth.hpp"
#include "platform/audio/audio.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/settings_store.hpp"
#include "ride/game_play_controller.hpp"
#include "ride/session_state.hpp"
#include "testing/engine_fixture.hpp"
#include "traffic/raycasttrest.hpp"

namespace testing_support {

// A clip of `seconds` of silence, named so the recorder can tell clips apart.
inline engine::AudioClipRef makeClip(const char* name, double seconds = 1.0) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate), 0);
    return clip;
}

class RideServicesFixture : public EngineFixture {
public:
    explicit RideServicesFixture(engine::EngineConfig config = {})
        : EngineFixture(config), store_(engine::SettingsStore::inMemory()) {
        game::rideSession = {};
        engine().addSystem<engine::PhysicsWorld>();
        engine().addSystem<engine::Input>();
        engine().addSystem<engine::AudioSystem>();
        engine().addSystem<engine::Device>(engine());
        engine().services().provide<engine::SettingsStore>(store_);
    }
    ~RideServicesFixture() override {
        engine().services().remove<engine::SettingsStore>();
        game::rideSession = {};
    }

    engine::Input& input() { return engine().services().get<engine::Input>(); }
    engine::SettingsStore& store() { return store_; }
    engine::Device& device() { return engine().services().get<engine::Device>(); }
    engine::RecordingAudioBackend& audio() { return *engine().services().get<engine::AudioSystem>().recorder(); }
    void withoutStore() { engine().services().remove<engine::SettingsStore>(); }

    // One 0.02 s frame: with the default step, exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine().frame(0.02);
    }

private:
    engine::SettingsStore store_;
};

}  // namespace testing_support
