// From the menu to a ride as a player goes: by clicks (counted) and by keys alone,
// through the real binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "e2e/run_game.hpp"

namespace {

using e2e::runGame;

// Counts the lines that begin with "click ", so a test can hold its own script to the number of
// clicks it promises. rfind from position 0 can match only at the start of a line: a script of
// click garage, seconds 1 and click mode gives 2, and a call line adds nothing.
int clicks(const std::string& script) {
    std::istringstream in(script);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.rfind("click ", 0) == 0 ? 1 : 0;
    return n;
}

TEST(MenuClicks, ANewPlayerRidesInFourClicksAndAReturningOneInOne) {
    // One store serves all three runs. Each leaves its choices there for the next, and the
    // one-click ride at the end depends on that.
    const std::string store = e2e::freshFolder("menu-clicks") + "/progress.db";
    const std::string first =
        "seconds 3.5\nclick garage\nclick mode\nclick nextbtn\nclick locNext\nseconds 0.5\n"
        "print scene\nprint GamePlayController.single\nprint pref mode\nprint pref carno\n";
    EXPECT_EQ(clicks(first), 4);
    const auto a = runGame(first, store);
    ASSERT_EQ(a.exitCode, 0) << a.errors;
    ASSERT_EQ(a.lines.size(), 4u);
    // The script only moves on from panel to panel, so these values are what a new player gets
    // without choosing: single, grass and bike 0.
    EXPECT_EQ(a.lines[0], R"({"scene":"gameplay","index":2})");
    EXPECT_EQ(a.lines[1], R"({"field":"GamePlayController.single","value":true})");
    EXPECT_EQ(a.lines[2], R"({"pref":"mode","string":"grass"})");
    EXPECT_EQ(a.lines[3], R"({"pref":"carno","int":0})");

    // Another way of playing, chosen once...
    const auto b = runGame(
        "seconds 3.5\nclick garage\nclick mode\nclick timetri\nclick twow\nclick nextbtn\nclick locNext\n"
        "seconds 0.5\nprint scene\n",
        store);
    // Reaching gameplay is all this run proves; what it remembered shows in the next one.
    ASSERT_EQ(b.exitCode, 0) << b.errors;
    EXPECT_EQ(b.find("scene"), R"({"scene":"gameplay","index":2})");

    // ... is one click away in the next run of the game.
    const std::string again =
        "seconds 3.5\nprint text \"Ride Again Line\"\nclick rideagain\nseconds 0.5\nprint scene\n"
        "print GamePlayController.timetrail100two\nprint GamePlayController.single\nprint pref mode\n";
    EXPECT_EQ(clicks(again), 1);
    const auto c = runGame(again, store);
    ASSERT_EQ(c.exitCode, 0) << c.errors;
    ASSERT_EQ(c.lines.size(), 5u);
    // The label is read before the click and the fields after the ride has loaded, so what the
    // menu offers is checked against the ride it starts: two-way must give single as false.
    EXPECT_EQ(c.lines[0], R"({"text":"Ride Again Line","value":"TIME TRIAL, TWO-WAY, GRASS"})");
    EXPECT_EQ(c.lines[1], R"({"scene":"gameplay","index":2})");
    EXPECT_EQ(c.lines[2], R"({"field":"GamePlayController.timetrail100two","value":true})");
    EXPECT_EQ(c.lines[3], R"({"field":"GamePlayController.single","value":false})");
    EXPECT_EQ(c.lines[4], R"({"pref":"mode","string":"grass"})");
}

TEST(MenuClicks, KeysAloneBrowseTheGarageAndReachARide) {
    // What a key does depends on where the focus stands, so the order matters: the first return
    // only reveals the focus and the second presses RIDE. NEXT takes effect a frame later, hence
    // the frames 1 before the location panel is read or used.
    const auto run = runGame(
        "seconds 3.5\n"
        "key return\n"         // shows the focus on RIDE
        "key return\n"         // the garage
        "print active \"Garage Panel\"\n"
        "key up\nkey return\n"  // > : the next bike (locked)
        "print mainmenu.BIKEIndex\n"
        "key left\nkey return\n"  // < : back to the free one
        "print mainmenu.BIKEIndex\n"
        "key right\nkey down\nkey return\n"  // RIDE
        "print active \"Mode Panel\"\n"
        "key return\nframes 1\n"  // NEXT, served the frame after
        "print active \"Location Panel\"\n"
        "key escape\nprint active \"Mode Panel\"\n"  // and back, as a player checks
        "key return\nframes 1\nkey return\nseconds 0.5\n"
        "print scene\nprint GamePlayController.single\n",
        e2e::freshFolder("menu-keys") + "/progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> expected{
        R"({"active":"Garage Panel","value":true})",
        R"({"field":"mainmenu.BIKEIndex","value":1})",
        R"({"field":"mainmenu.BIKEIndex","value":0})",
        R"({"active":"Mode Panel","value":true})",
        R"({"active":"Location Panel","value":true})",
        R"({"active":"Mode Panel","value":true})",
        R"({"scene":"gameplay","index":2})",
        R"({"field":"GamePlayController.single","value":true})",
    };
    EXPECT_EQ(run.lines, expected);
}

TEST(MenuClicks, ResetProgressStartsTheProgressAgainAndKeepsTheSettings) {
    // The pref commands give the store progress to lose, and the menu steps then change music,
    // density and ghost, which the reset must spare. Resetting takes two clicks, the second on
    // resetyes.
    const auto run = runGame(
        "pref lastscore int 90000\npref Car4 int 1\npref last.bike int 3\n"
        "seconds 3.5\ncall musicoff\ncall setting\nslide density 75\nclick ghostoff\nframes 2\n"
        "click resetprogress\nclick resetyes\nframes 3\n"
        "print pref lastscore\nprint pref Car4\nprint pref music\nprint pref sound\nprint pref platform.density\n"
        "print pref platform.ghost\n"
        "print mainmenu.BIKEIndex\ncall setting\nframes 1\nprint text \"Density Value\"\nprint active \"Ghost Off\"\n",
        e2e::freshFolder("menu-reset") + "/progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Erased progress comes back as missing, not as 0. BIKEIndex is 0 although last.bike was 3,
    // and reopening the settings shows that the kept density of 75 also reaches the label as 75%.
    const std::vector<std::string> expected{
        R"({"pref":"lastscore","missing":true})",
        R"({"pref":"Car4","missing":true})",
        R"({"pref":"music","string":"off"})",
        R"({"pref":"sound","string":"on"})",
        R"({"pref":"platform.density","int":75})",
        R"({"pref":"platform.ghost","int":0})",
        R"({"field":"mainmenu.BIKEIndex","value":0})",
        R"({"text":"Density Value","value":"75%"})",
        R"({"active":"Ghost Off","value":true})",
    };
    EXPECT_EQ(run.lines, expected);
}

}  // namespace
