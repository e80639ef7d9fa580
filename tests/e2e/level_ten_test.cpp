// Level 10 played to its finish by the real program: a rider who steers for the
// clearest lane rides it once in-process, its tilts and pedals written down as a
// script, and the binary then rides that script to LEVEL COMPLETE.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/recorded_rider.hpp"
#include "e2e/run_game.hpp"
#include "ride/game_play_controller.hpp"

namespace {

// Level 10 is open once level 9 is done; the menu starts it as a player would.
const char* kStartLevelTen =
    "pref level9 int 1\n"
    "seconds 3.5\n"
    "call 10\ncall levelnext\n"
    "seconds 1.5\n"
    "hold throttle\n";

TEST(LevelTen, TheProgramRidesItToTheFinishWithTheCountdownToSpare) {
    const auto recorded = e2e::recordRide({.start = kStartLevelTen, .done = [](engine::Engine& eng) {
        const auto* controller = eng.scene().find("GamePlayController");
        return controller && controller->getComponent<game::GamePlayController>()->levelcompletecheck;
    }});
    ASSERT_TRUE(recorded.finished) << "the rider did not finish level 10 in-process"
                                   << (recorded.crashed ? ": it crashed" : "");
    const std::string& ride = recorded.script;

    const auto run = e2e::runGame(ride + "print GamePlayController.levelnum\n"
                                         "seconds 4\n"
                                         "print GamePlayController.level_comp\n"
                                         "print text outcome\nprint pref level10\n"
                                         // The completed level's ride is kept: its WATCH shows once it is chosen.
                                         "click menu\nseconds 2\nclick garage\nclick mode\nclick level\nclick nextbtn\n"
                                         "call 9\nframes 2\nprint active LevelWatch\ncall 10\nframes 2\nprint active LevelWatch\n",
                                  e2e::freshFolder("level-ten") + "/progress.db", {"--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.find("levelnum"), R"({"field":"GamePlayController.levelnum","value":10})");
    EXPECT_EQ(run.find("level_comp"), R"({"field":"GamePlayController.level_comp","value":true})");
    EXPECT_EQ(run.find("outcome"), R"({"text":"outcome","value":"LEVEL COMPLETE!"})");
    EXPECT_EQ(run.find("level10"), R"({"pref":"level10","int":1})");
    std::vector<std::string> watch;
    for (const std::string& line : run.lines) {
        if (line.find("LevelWatch") != std::string::npos) watch.push_back(line);
    }
    ASSERT_EQ(watch.size(), 2u);
    EXPECT_EQ(watch[0], R"({"active":"LevelWatch","value":false})") << "level 9 has no kept ride";
    EXPECT_EQ(watch[1], R"({"active":"LevelWatch","value":true})") << "level 10's ride was kept";
}

}  // namespace
