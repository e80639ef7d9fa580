/*
 * Runs the game from a text script and judges it by its exit code, its error text and the lines it
 * prints. Each test works in folders named for it, so saved progress does not pass from one test
 * to another; the audio and bike tests hand one store to two runs on purpose. Prints come back in
 * script order, so run.lines[n] belongs to the nth print, counted from 0. Where a run should
 * succeed, its exit code is asserted before single lines are read, so a failure shows the game's
 * own error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_game.hpp"

namespace {

using e2e::runGame;

TEST(GameFlow, MalformedScriptLineIsReportedWithItsNumberBeforeAnythingRuns) {
    const std::string dir = e2e::freshFolder("malformed");
    // The first two lines are valid and the bad one is third, so the message must say script:3.
    // Had the game run commands as it read them, print scene would have left a line in run.lines
    // before the failure.
    const auto run = runGame("frames 1\nprint scene\nfly to the moon\n", dir + "/progress.db");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("script:3: unknown command \"fly\""), std::string::npos) << run.errors;
    EXPECT_TRUE(run.lines.empty()) << "nothing runs before the whole script is checked";
}

TEST(GameFlow, CommandLineValuesOutOfRangeAreRefusedInOneLineWithTheirBounds) {
    const std::string dir = e2e::freshFolder("options");
    struct Case {
        std::vector<std::string> args;
        std::string told;
    };
    // Each value is refused for its own reason: -3 is below the range, 1e300 is a well-formed
    // number far above it, abc is no number, 0 sits just under the least frame rate of 1, and loud
    // is outside a fixed set of words.
    const Case cases[] = {
        {{"--seconds", "-3"}, "--seconds: takes a number of seconds from 0 to 10000000, not \"-3\""},
        {{"--seconds", "1e300"}, "--seconds: takes a number of seconds from 0 to 10000000, not \"1e300\""},
        {{"--fps", "abc"}, "--fps: takes a number of frames per second from 1 to 1000, not \"abc\""},
        {{"--fps", "0"}, "--fps: takes a number of frames per second from 1 to 1000, not \"0\""},
        {{"--log", "loud"}, "--log: loud not in {error,warning,info,debug}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const auto run = runGame("print scene\n", dir + "/progress.db", c.args);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), c.told) << run.errors;
        EXPECT_TRUE(run.lines.empty());
    }
}

TEST(GameFlow, FreshStoreReachesTheMenuAfterTheSplashWithLevelOneOpen) {
    const std::string dir = e2e::freshFolder("fresh");
    // The first print runs before any time has passed, so it sees the splash; the 3.5 seconds are
    // then enough for the menu to take over.
    const auto run = runGame(
        "print scene\n"
        "seconds 3.5\n"
        "print scene\n"
        "print pref level0\n"
        "print pref level1\n"
        "print pref lastscore\n",
        dir + "/progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[0], R"({"scene":"splash","index":0})");
    EXPECT_EQ(run.lines[1], R"({"scene":"menu","index":1})");
    // A fresh store already holds level0 as 1 by the time the menu is up, while level1 and the
    // cash have no entry at all, which is printed as missing and not as 0.
    EXPECT_EQ(run.lines[2], R"({"pref":"level0","int":1})");
    EXPECT_EQ(run.lines[3], R"({"pref":"level1","missing":true})");
    EXPECT_EQ(run.lines[4], R"({"pref":"lastscore","missing":true})");
}

TEST(GameFlow, AudioSwitchesLastAcrossARestartOnTheSameStore) {
    const std::string dir = e2e::freshFolder("audio");
    const std::string store = dir + "/progress.db";
    auto first = runGame("seconds 3.5\ncall musicoff\ncall soundoff\nprint pref music\n", store);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.find("\"music\""), R"({"pref":"music","string":"off"})");

    // This run never switches the audio, so the off values can only come from the store that the
    // first run left behind. Sound is checked here alone; the first run printed only music.
    auto second = runGame("seconds 3.5\nprint scene\nprint pref music\nprint pref sound\n", store);
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.find("scene"), R"({"scene":"menu","index":1})");
    EXPECT_EQ(second.find("\"music\""), R"({"pref":"music","string":"off"})");
    EXPECT_EQ(second.find("\"sound\""), R"({"pref":"sound","string":"off"})");
}

TEST(GameFlow, SameSeedAndScriptGiveTheSameOutput) {
    const std::string script =
        "seconds 3.5\n"
        "call endelss\ncall onew\ncall nextbtn\ncall grass\ncall locNext\n"
        "seconds 1\nprint scene\nhold throttle\nseconds 8\n"
        "print GamePlayController.score\nprint playerBIKEControl.thisPosition\nprint count trafficCar\n";
    // Two folders keep the second ride from starting with the first one's saved progress, which
    // would make the inputs differ. Neither call names a seed, so both rely on the same default.
    const auto a = runGame(script, e2e::freshFolder("replay-a") + "/progress.db");
    const auto b = runGame(script, e2e::freshFolder("replay-b") + "/progress.db");
    ASSERT_EQ(a.exitCode, 0) << a.errors;
    EXPECT_EQ(a.lines, b.lines);
}

}  // namespace

namespace {

// Main menu to a ride, through the buttons a player presses.
const char* kToEndlessOneWayOnGrass =
    "seconds 3.5\n"
    "click garage\n"
    "click mode\n"
    "click endelss\n"
    "click onew\n"
    "click nextbtn\n"
    "click grass\n"
    "click locNext\n"
    "seconds 1.5\n";

TEST(GameFlow, ARideFromTheMenuBanksItsScoreOnACrashAndShowsTheNewCash) {
    const std::string dir = e2e::freshFolder("ride");
    // The store is given 100 before the ride so that a score added to the cash can be told from
    // one that overwrites it. The throttle stays held until the crash, and the wait for timeScale
    // 0 lets the slow motion end before the prefs are printed.
    const std::string script = std::string("pref lastscore int 100\n") + kToEndlessOneWayOnGrass +
                               "print scene\n"
                               "print GamePlayController.single\n"
                               "print GamePlayController.speed\n"
                               "hold throttle\n"
                               "until GamePlayController.speed > 60 within 20\n"
                               "until playerBIKEControl.gameover == true within 240\n"
                               "until Time.timeScale == 0 within 30\n"
                               "print pref finalscore\n"
                               "print pref lastscore\n"
                               "release throttle\n"
                               "click menu\n"
                               "seconds 0.5\n"
                               "print scene\n"
                               "print text totalscore\n";
    const auto run = runGame(script, dir + "/progress.db", {"--seed", "7"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_GE(run.lines.size(), 7u);
    EXPECT_EQ(run.lines[0], R"({"scene":"gameplay","index":2})");
    EXPECT_EQ(run.lines[1], R"({"field":"GamePlayController.single","value":true})");
    EXPECT_EQ(run.lines[2], R"({"field":"GamePlayController.speed","value":40})");
    // finalscore is the ride's score; the cash is 100 plus it.
    const std::string finalLine = run.lines[3];
    const auto scoreAt = finalLine.find("\"int\":");
    ASSERT_NE(scoreAt, std::string::npos) << finalLine;
    // The text searched for is six characters long, so + 6 lands on the first digit, and stoi
    // stops at the closing brace: {"pref":"finalscore","int":250} gives 250.
    const int ride = std::stoi(finalLine.substr(scoreAt + 6));
    EXPECT_GT(ride, 0);
    // Banking reads "finalscore" when the result panel opens; the score tick goes on
    // through the slow motion after it, so the bank holds at most the final figure.
    const std::string cashLine = run.lines[4];
    const auto cashAt = cashLine.find("\"int\":");
    ASSERT_NE(cashAt, std::string::npos) << cashLine;
    const int cash = std::stoi(cashLine.substr(cashAt + 6));
    EXPECT_GT(cash, 100);
    EXPECT_LE(cash, 100 + ride);
    EXPECT_EQ(run.lines[5], R"({"scene":"menu","index":1})");
    EXPECT_EQ(run.lines[6], "{\"text\":\"totalscore\",\"value\":\"" + std::to_string(cash) + "\"}");
}

TEST(GameFlow, ALevelFromTheListStartsWithItsLimitAndMission) {
    const std::string dir = e2e::freshFolder("level");
    const auto run = runGame(
        "seconds 3.5\n"
        "click garage\n"
        "click mode\n"
        "click level\n"
        "click nextbtn\n"
        "click 1\n"
        "click levelnext\n"
        "seconds 1.5\n"
        "print scene\n"
        "print GamePlayController.levelsmode\n"
        "print GamePlayController.levelnum\n"
        "print GamePlayController.leveltime\n"
        "print GamePlayController.timerCount\n"
        "print pref loadlevel\n"
        "print pref mode\n",
        dir + "/progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 7u);
    EXPECT_EQ(run.lines[0], R"({"scene":"gameplay","index":2})");
    EXPECT_EQ(run.lines[1], R"({"field":"GamePlayController.levelsmode","value":true})");
    EXPECT_EQ(run.lines[2], R"({"field":"GamePlayController.levelnum","value":1})");
    // leveltime keeps the limit of 35 while timerCount runs down from it. The timer is matched
    // only by its leading 3, so 33.6 passes and exact frame timing does not matter.
    EXPECT_EQ(run.lines[3], R"({"field":"GamePlayController.leveltime","value":35})");
    // The countdown started from the level's limit and has been running for about a second.
    EXPECT_NE(run.lines[4].find("\"value\":3"), std::string::npos) << run.lines[4];
    EXPECT_EQ(run.lines[5], R"({"pref":"loadlevel","string":"1"})");
    EXPECT_EQ(run.lines[6], R"({"pref":"mode","string":"autum"})");
}

TEST(GameFlow, ABikeIsBoughtWithEnoughCashAndRefusedWithout) {
    const std::string dir = e2e::freshFolder("garage");
    const std::string store = dir + "/progress.db";
    // The price itself is not enough; one more is.
    auto poor = runGame("pref lastscore int 5000\nseconds 3.5\ncall Car2\nprint pref Car2\nprint pref lastscore\n", store);
    ASSERT_EQ(poor.exitCode, 0) << poor.errors;
    EXPECT_EQ(poor.lines[0], R"({"pref":"Car2","missing":true})");
    EXPECT_EQ(poor.lines[1], R"({"pref":"lastscore","int":5000})");

    // The store is reused: the refused purchase left Car2 missing, and the pref command replaces
    // the 5000 with 5001. Paying 5000 then leaves 1, which shows the price was taken once.
    auto rich = runGame("pref lastscore int 5001\nseconds 3.5\ncall Car2\nprint pref Car2\nprint pref lastscore\n", store);
    ASSERT_EQ(rich.exitCode, 0) << rich.errors;
    EXPECT_EQ(rich.lines[0], R"({"pref":"Car2","int":1})");
    EXPECT_EQ(rich.lines[1], R"({"pref":"lastscore","int":1})");
}

}  // namespace

namespace {

// A minute of free ride at full traffic, the rider held to the right edge.
const char* kMinuteRide =
    "seconds 3.5\n"
    "call setting\nslide density 100\nframes 2\ncall setback\n"
    "call freemod\ncall timetrail\ncall grass\ncall locNext\n"
    "seconds 2\nhold throttle\ntilt 0.3\n"
    "seconds 60\n"
    "print scene\nprint hash\n";

// The fingerprint of a minute's ride is pinned per seed. When a change to the
// frame's arithmetic moves it on purpose, update the value and say why in the commit.
TEST(GameFlow, AMinuteRideEndsInThePinnedStateForEachSeed) {
    struct Pinned {
        const char* seed;
        const char* hash;
    };
    for (const Pinned& p : {Pinned{"1", "e69247fbd3091cbd"}, Pinned{"7", "e76647714965ec99"}}) {
        SCOPED_TRACE(p.seed);
        // Each seed rides in a folder of its own, since progress from the first ride would
        // otherwise be there when the second starts. The ASSERT below leaves the whole test, so a
        // failed run for seed 1 means seed 7 is not tried.
        const auto run = runGame(kMinuteRide, e2e::freshFolder(std::string("hash-") + p.seed) + "/progress.db", {"--seed", p.seed});
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        // Checking the scene separately tells a ride that ended somewhere else from one that
        // merely drifted to another hash.
        EXPECT_EQ(run.find("\"scene\""), "{\"scene\":\"gameplay\",\"index\":2}");
        EXPECT_EQ(run.find("\"hash\""), std::string("{\"hash\":\"") + p.hash + "\"}");
    }
}

}  // namespace
