#include <gtest/gtest.h>

#include "e2e/run_game.hpp"

namespace {

using e2e::runGame;

TEST(GameFlow, MalformedScriptLineIsReportedWithItsNumberBeforeAnythingRuns) {
    const std::string dir = e2e::freshFolder("malformed");
    const auto run = runGame("frames 1\nprint scene\nfly to the moon\n", dir + "/progress.db");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("script:3: unknown command \"fly\""), std::string::npos) << run.errors;
    EXPECT_TRUE(run.lines.empty()) << "nothing runs before the whole script is checked";
}

TEST(GameFlow, FreshStoreReachesTheMenuAfterTheSplashWithLevelOneOpen) {
    const std::string dir = e2e::freshFolder("fresh");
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

    auto second = runGame("seconds 3.5\nprint scene\nprint pref music\nprint pref sound\n", store);
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    EXPECT_EQ(second.find("scene"), R"({"scene":"menu","index":1})");
    EXPECT_EQ(second.find("\"music\""), R"({"pref":"music","string":"off"})");
    EXPECT_EQ(second.find("\"sound\""), R"({"pref":"sound","string":"off"})");
}

TEST(GameFlow, SameSeedAndScriptGiveTheSameOutput) {
    const std::string script =
        "seconds 3.5\n"
        "call endelss\ncall oneway\ncall next\ncall grass\ncall locNext\n"
        "seconds 1\nprint scene\nhold throttle\nseconds 8\n"
        "print GamePlayController.score\nprint playerBIKEControl.thisPosition\nprint count trafficCar\n";
    const auto a = runGame(script, e2e::freshFolder("replay-a") + "/progress.db");
    const auto b = runGame(script, e2e::freshFolder("replay-b") + "/progress.db");
    ASSERT_EQ(a.exitCode, 0) << a.errors;
    EXPECT_EQ(a.lines, b.lines);
}

}  // namespace
