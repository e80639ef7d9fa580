// Level 10 played to its finish by the real program: a rider who steers for the
// clearest lane rides it once in-process, its tilts and pedals written down as a
// script, and the binary then rides that script to LEVEL COMPLETE.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <variant>

#include "app/game_hooks.hpp"
#include "app/game_setup.hpp"
#include "app/script.hpp"
#include "app/script_runner.hpp"
#include "bike/player_bike_control.hpp"
#include "e2e/run_game.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "ride/game_play_controller.hpp"
#include "testing/class_level_fields.hpp"
#include "testing/clear_lane_rider.hpp"

namespace {

// Level 10 is open once level 9 is done; the menu starts it as a player would.
const char* kStartLevelTen =
    "pref level9 int 1\n"
    "seconds 3.5\n"
    "call 10\ncall levelnext\n"
    "seconds 1.5\n"
    "hold throttle\n";

// Rides the level in-process with the same seed and script runner as the program,
// and returns the script of what the rider did, frame by frame.
std::string rideAndRecord(bool& completed) {
    engine::LogCapture quiet;
    testing_support::resetClassLevelFields();
    engine::SettingsStore store = engine::SettingsStore::inMemory();
    engine::Engine eng({.seed = 1});
    app::installGame(eng, store);
    app::startGame(eng);
    std::ostringstream out;
    std::ostringstream err;
    app::ScriptRunner runner(eng, 60.0, out, err, app::gameHooks());
    const auto run = [&](const std::string& text) {
        auto parsed = app::parseScript(text);
        const auto* commands = std::get_if<std::vector<app::ScriptCommand>>(&parsed);
        return commands && runner.run(*commands) == 0;
    };
    std::string script = kStartLevelTen;
    EXPECT_TRUE(run(script)) << err.str();
    auto& input = eng.services().get<engine::Input>();
    bool braking = false;
    completed = false;
    for (int frame = 0; frame < 200 * 60; ++frame) {
        engine::GameObject* bikeObject = eng.scene().find("small_truck");
        auto* controller = eng.scene().find("GamePlayController");
        if (!bikeObject || !controller) break;
        const auto& bike = *bikeObject->getComponent<game::playerBIKEControl>();
        if (bike.gameover) break;
        if (controller->getComponent<game::GamePlayController>()->levelcompletecheck) {
            completed = true;
            break;
        }
        const bool brake = testing_support::steerClear(eng.scene(), bike, input);
        char tilt[48];
        std::snprintf(tilt, sizeof tilt, "tilt %.9g\n", static_cast<double>(input.acceleration().x));
        std::string step = tilt;
        if (brake != braking) {
            step += brake ? "release throttle\nhold brake\n" : "release brake\nhold throttle\n";
            braking = brake;
        }
        step += "frames 1\n";
        EXPECT_TRUE(run(step)) << err.str();
        script += step;
    }
    testing_support::resetClassLevelFields();
    return script;
}

TEST(LevelTen, TheProgramRidesItToTheFinishWithTheCountdownToSpare) {
    bool completed = false;
    const std::string ride = rideAndRecord(completed);
    ASSERT_TRUE(completed) << "the rider did not finish level 10 in-process";

    const auto run = e2e::runGame(ride + "print GamePlayController.levelnum\n"
                                         "seconds 4\n"
                                         "print GamePlayController.level_comp\n"
                                         "print text outcome\nprint pref level10\n",
                                  e2e::freshFolder("level-ten") + "/progress.db", {"--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.find("levelnum"), R"({"field":"GamePlayController.levelnum","value":10})");
    EXPECT_EQ(run.find("level_comp"), R"({"field":"GamePlayController.level_comp","value":true})");
    EXPECT_EQ(run.find("outcome"), R"({"text":"outcome","value":"LEVEL COMPLETE!"})");
    EXPECT_EQ(run.find("level10"), R"({"pref":"level10","int":1})");
}

}  // namespace
