// Progress as a player earns it, through the real program: best scores under the
// way of playing that earned them, police and free rides, the switches and
// settings that stick, the back key, and a start without a display.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/run_game.hpp"

namespace {

using e2e::runGame;

// The number after "int": in a `print pref` line, or -1 when the key is missing.
int prefValue(const e2e::GameRun& run, const std::string& key) {
    const std::string line = run.find("{\"pref\":\"" + key + "\"");
    const auto at = line.find("\"int\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + 6));
}

const char* kCrashAndBackToTheMenu =
    "hold throttle\n"
    "until playerBIKEControl.gameover == true within 240\n"
    "until Time.timeScale == 0 within 30\n"
    "print active highestscore\n"
    "release throttle\n"
    "click menu\n"
    "seconds 0.5\n";

// An endless two-way ride after `before` (store writes), ridden to its crash, then `after`.
e2e::GameRun twoWayRide(const std::string& store, const std::string& before, const std::string& after) {
    return runGame(before + "seconds 3.5\ncall endelss\ncall twow\ncall nextbtn\ncall grass\ncall locNext\nseconds 1.5\n" +
                       kCrashAndBackToTheMenu + after,
                   store, {"--seed", "3"});
}

TEST(Progress, ABestIsJudgedAndStoredUnderItsOwnWayOfPlaying) {
    const std::string store = e2e::freshFolder("best") + "/progress.db";
    // A huge one-way record must not hide a first two-way score.
    auto first = twoWayRide(store, "pref oneway int 900000\n", "print pref oneway\nprint pref twoway\nprint text twowayBest\n");
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.find("highestscore"), R"({"active":"highestscore","value":true})");
    EXPECT_EQ(prefValue(first, "oneway"), 900000);
    const int twoway = prefValue(first, "twoway");
    EXPECT_GT(twoway, 0);
    EXPECT_EQ(first.find("twowayBest"), "{\"text\":\"twowayBest\",\"value\":\"" + std::to_string(twoway) + "\"}");

    // Below its own record: no badge, the record stays.
    auto second = twoWayRide(store, "pref twoway int 900000\n", "print pref twoway\n");
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.find("highestscore"), R"({"active":"highestscore","value":false})");
    EXPECT_EQ(prefValue(second, "twoway"), 900000);
}

TEST(Progress, APoliceRideAfterALevelKeepsItsOwnRecordAndShowsTheRideResult) {
    const std::string store = e2e::freshFolder("police") + "/progress.db";
    auto run = runGame(std::string("seconds 3.5\ncall 1\ncall policemode\nseconds 1.5\n") +
                           "print GamePlayController.policemode\nprint GamePlayController.levelscheck\n"
                           "hold throttle\n"
                           "until playerBIKEControl.gameover == true within 240\n"
                           "until Time.timeScale == 0 within 30\n"
                           "print active ridepart\nprint active levelpart\n"
                           "release throttle\nclick menu\nseconds 0.5\n"
                           "print pref policemode\nprint pref oneway\nprint text policemodeBest\n",
                       store, {"--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.find("policemode\",\"value"), R"({"field":"GamePlayController.policemode","value":true})");
    EXPECT_EQ(run.find("levelscheck"), R"({"field":"GamePlayController.levelscheck","value":false})");
    EXPECT_EQ(run.find("ridepart"), R"({"active":"ridepart","value":true})");
    EXPECT_EQ(run.find("levelpart"), R"({"active":"levelpart","value":false})");
    const int police = prefValue(run, "policemode");
    EXPECT_GT(police, 0);
    EXPECT_EQ(prefValue(run, "oneway"), -1) << "a police score is not a one-way score";
    EXPECT_EQ(run.find("policemodeBest"), "{\"text\":\"policemodeBest\",\"value\":\"" + std::to_string(police) + "\"}");
}

TEST(Progress, AFreeRideLeftThroughThePausePanelRecordsItsBestAndTheEscapeKeyPauses) {
    const std::string store = e2e::freshFolder("free") + "/progress.db";
    auto run = runGame(
        "pref lastscore int 100\nseconds 3.5\n"
        "call freemod\ncall onew\ncall nextbtn\ncall timetrailok\ncall grass\ncall locNext\nseconds 1.5\n"
        "hold throttle\nseconds 20\n"
        "key escape\nprint Time.timeScale\nprint active pausepanel\n"
        "key escape\nprint Time.timeScale\n"
        "key escape\nrelease throttle\nclick menu\nseconds 0.5\n"
        "print scene\nprint pref freemode\nprint pref lastscore\nprint text freemodeBest\n",
        store, {"--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_GE(run.lines.size(), 7u);
    EXPECT_EQ(run.lines[0], R"({"field":"Time.timeScale","value":0})");
    EXPECT_EQ(run.lines[1], R"({"active":"pausepanel","value":true})");
    EXPECT_EQ(run.lines[2], R"({"field":"Time.timeScale","value":1})");
    EXPECT_EQ(run.lines[3], R"({"scene":"menu","index":1})");
    const int best = prefValue(run, "freemode");
    EXPECT_GT(best, 0);
    EXPECT_EQ(prefValue(run, "lastscore"), 100) << "a free ride banks no cash";
    EXPECT_EQ(run.find("freemodeBest"), "{\"text\":\"freemodeBest\",\"value\":\"" + std::to_string(best) + "\"}");
}

TEST(Progress, TheSoundSwitchSilencesTheRideAndTheDensityOutlivesARestart) {
    const std::string store = e2e::freshFolder("switches") + "/progress.db";
    const std::string toRide = "call endelss\ncall onew\ncall nextbtn\ncall grass\ncall locNext\nseconds 1.5\n";
    auto first = runGame("seconds 3.5\ncall setting\nslide density 85\nframes 2\ncall setback\n" + toRide +
                             "hold throttle\nseconds 1\nprint audio\nkey escape\nclick menu\nseconds 0.5\n"
                             "call soundoff\n" + toRide + "hold throttle\nseconds 1\nprint audio\n",
                         store, {"--seed", "3"});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(first.lines.size(), 2u);
    // The engine note at least, with sound on; nothing at all with it off.
    EXPECT_NE(first.lines[0].find(R"("effects_muted":false)"), std::string::npos) << first.lines[0];
    EXPECT_EQ(first.lines[0].find(R"("audible":0)"), std::string::npos) << first.lines[0];
    EXPECT_EQ(first.lines[1], R"({"audio":{"music_muted":false,"effects_muted":true,"audible":0}})");

    // The next start: the switch is still off from the first frame, the slider at 85.
    auto second = runGame("frames 1\nprint audio\nseconds 3.5\nprint GamePlayController.trafficdensity\n", store);
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.find("audio"), R"({"audio":{"music_muted":false,"effects_muted":true,"audible":0}})");
    EXPECT_EQ(second.find("trafficdensity"), R"({"field":"GamePlayController.trafficdensity","value":85})");
}

TEST(Progress, TheGarageOpensOnTheBikeLastChosenAndEscapeStepsBack) {
    const std::string store = e2e::freshFolder("garage-index") + "/progress.db";
    // Each click below fails the script unless the back key left that button on screen.
    auto run = runGame(
        "pref Car3 int 1\n"
        "seconds 3.5\nclick garage\ncall showNextBIKE\ncall showNextBIKE\n"
        "key escape\nclick garage\nprint mainmenu.BIKEIndex\nprint pref carno\n"
        "call showNextBIKE\nprint pref carno\nkey escape\nprint pref carno\n"
        "click setting\nkey escape\nkey escape\nclick no\nprint scene\n",
        store);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.find("scene"), R"({"scene":"menu","index":1})");
    // Bike 2 is owned; the garage reopens on it.
    EXPECT_EQ(run.find("BIKEIndex"), R"({"field":"mainmenu.BIKEIndex","value":2})");
    ASSERT_GE(run.lines.size(), 4u);
    EXPECT_EQ(run.lines[1], R"({"pref":"carno","int":2})");
    EXPECT_EQ(run.lines[2], R"({"pref":"carno","int":3})");
    // Bike 3 is locked: leaving the garage on it goes back to the owned one.
    EXPECT_EQ(run.lines[3], R"({"pref":"carno","int":2})");
}

// Without --headless and with no display anywhere, the program says so on one line
// and stops at once instead of running unseen.
TEST(Progress, WithoutADisplayTheProgramSaysSoAndStops) {
    const std::string dir = e2e::freshFolder("no-display");
    const std::string err = dir + "/err.txt";
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        std::freopen("/dev/null", "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        const std::string store = dir + "/progress.db";
        ::execl(LANESPLIT_BINARY, LANESPLIT_BINARY, "--store", store.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_LT(seconds, 10.0);  // 2 s is the goal; the sanitizer build on a busy machine gets slack
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "lanesplit: cannot open the window: no display to open it on (run with --headless to play "
                          "without one)\n");
}

}  // namespace
