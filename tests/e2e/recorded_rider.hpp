#pragma once
// A rider who steers for the clearest lane rides in-process, on the engine as
// the program builds it and through the program's own script runner, and writes
// down what it did (tilt and pedals, frame by frame) as a script: the program,
// given the same seed, rides that script the same way.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/game_hooks.hpp"
#include "app/game_setup.hpp"
#include "app/script.hpp"
#include "app/script_runner.hpp"
#include "bike/player_bike_control.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "ride/session_state.hpp"
#include "testing/clear_lane_rider.hpp"

namespace e2e {

struct RecordedRide {
    std::string script;     // the start, then one step a frame
    bool finished = false;  // `done` said so before a crash or the time ran out
    bool crashed = false;
    std::int32_t lastscore = 0;  // what the ride banked, read once game time stopped
};

struct RideRequest {
    std::string start;  // script lines from the splash to the held throttle
    std::uint64_t seed = 1;
    float offset = 0.0f;  // the rider's path off the lane centres
    double seconds = 200.0;
    // Checked before every frame of the ride; true ends it.
    std::function<bool(engine::Engine&)> done = [](engine::Engine&) { return false; };
};

inline RecordedRide recordRide(const RideRequest& request) {
    engine::LogCapture quiet;
    game::rideSession = {};
    engine::SettingsStore store = engine::SettingsStore::inMemory();
    engine::Engine eng({.seed = request.seed});
    app::installGame(eng, store);
    app::startGame(eng);
    std::ostringstream out;
    std::ostringstream err;
    app::ScriptRunner runner(eng, 60.0, out, err, app::gameHooks());
    RecordedRide ride;
    const auto run = [&](const std::string& text) {
        auto parsed = app::parseScript(text);
        const auto* commands = std::get_if<std::vector<app::ScriptCommand>>(&parsed);
        return commands && runner.run(*commands) == 0;
    };
    ride.script = request.start;
    if (!run(ride.script)) return ride;
    auto& input = eng.services().get<engine::Input>();
    bool braking = false;
    for (int frame = 0; frame < static_cast<int>(request.seconds * 60.0); ++frame) {
        if (eng.time().timeScale() == 0.0f) break;
        engine::GameObject* bikeObject = eng.scene().find("small_truck");
        if (!bikeObject) break;
        const auto& bike = *bikeObject->getComponent<game::playerBIKEControl>();
        if (bike.gameover) {
            ride.crashed = true;
            break;
        }
        if (request.done(eng)) {
            ride.finished = true;
            break;
        }
        const bool brake = testing_support::steerClear(eng.scene(), bike, input, request.offset);
        char tilt[48];
        std::snprintf(tilt, sizeof tilt, "tilt %.9g\n", static_cast<double>(input.acceleration().x));
        std::string step = tilt;
        if (brake != braking) {
            step += brake ? "release throttle\nhold brake\n" : "release brake\nhold throttle\n";
            braking = brake;
        }
        step += "frames 1\n";
        if (!run(step)) break;
        ride.script += step;
    }
    ride.lastscore = store.getInt("lastscore", 0);
    game::rideSession = {};
    return ride;
}

}  // namespace e2e
