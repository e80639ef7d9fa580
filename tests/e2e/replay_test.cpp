#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/display.hpp"
#include "e2e/run_game.hpp"

namespace {

namespace fs = std::filesystem;

// An endless one-way ride on grass, steered both ways with the horn sounded, to its crash and result.
const char* kRideToItsEnd =
    "seconds 3.5\n"
    "click garage\nclick mode\nclick endelss\nclick onew\nclick nextbtn\nclick grass\nclick locNext\n"
    "seconds 1\n"
    "hold throttle\ntilt 0.3\nseconds 2\ntilt -0.25\nkey space\nseconds 1\ntilt 0\n"
    "until GamePlayController.banked == true within 240\n"
    "print hash\n";

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

// The replay, headless: its own lines, and the hash its ride ended on.
e2e::GameRun replayHeadless(const std::string& dir, const std::string& file) {
    return e2e::runGame("", dir + "/unused.db", {"--replay", file});
}

void expectReplayMatches(const std::string& dir, const std::string& file, const std::string& recordedHash) {
    const auto replayed = replayHeadless(dir, file);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.errors;
    EXPECT_EQ(replayed.find("\"hash\""), recordedHash) << "the replay ends where the ride ended";
    EXPECT_NE(replayed.find("\"finished\":true"), "") << replayed.find("replay");
    EXPECT_FALSE(fs::exists(dir + "/unused.db")) << "a replay opens no store";
}

// The second ride of a session starts from what the first left in the ride state; it is
// paused and resumed on the way.
const char* kSecondRidePausedOnTheWay =
    "seconds 3.5\n"
    "click garage\nclick mode\nclick endelss\nclick onew\nclick nextbtn\nclick grass\nclick locNext\n"
    "seconds 1\nhold throttle\ntilt 0.3\n"
    "until playerBIKEControl.gameover == true within 240\nuntil Time.timeScale == 0 within 30\n"
    "release throttle\nclick menu\nseconds 2\n"
    "click garage\nclick mode\nclick endelss\nclick twow\nclick nextbtn\nclick grass\nclick locNext\n"
    "seconds 1\nhold throttle\ntilt -0.2\nseconds 3\nkey escape\nseconds 1\nclick resume\nseconds 1\n"
    "until GamePlayController.banked == true within 240\n"
    "print hash\n";

TEST(Replay, AHeadlessRideRecordedPlaysBackToItsScoreAndHash) {
    const struct {
        const char* name;
        const char* script;
    } rides[] = {{"first", kRideToItsEnd}, {"second", kSecondRidePausedOnTheWay}};
    for (const auto& r : rides) {
        SCOPED_TRACE(r.name);
        const std::string dir = e2e::freshFolder(std::string("replay-headless-") + r.name);
        const std::string file = dir + "/ride.lsr";
        const auto ride = e2e::runGame(r.script, dir + "/progress.db", {"--record", file});
        ASSERT_EQ(ride.exitCode, 0) << ride.errors;
        const std::string hash = ride.find("\"hash\"");
        ASSERT_FALSE(hash.empty());
        ASSERT_TRUE(fs::exists(file)) << "the ride was not recorded";
        expectReplayMatches(dir, file, hash);
    }
}

// A free ride has no end of its own: it is left through the pause panel, and the
// recording stops in the frame that asks for the menu. Played back, the ride stays
// there (the menu is not loaded), with the score and state it was left with.
TEST(Replay, AFreeRideLeftThroughThePausePanelPlaysBackToWhereItWasLeft) {
    const std::string dir = e2e::freshFolder("replay-left");
    const std::string file = dir + "/ride.lsr";
    const char* script =
        "seconds 3.5\ncall freemod\ncall timetrail\ncall grass\ncall locNext\n"
        "seconds 2\nhold throttle\ntilt 0.3\nseconds 20\nkey escape\nframes 3\nclick menu\nframes 10\nprint scene\n";
    const auto ride = e2e::runGame(script, dir + "/progress.db", {"--record", file});
    ASSERT_EQ(ride.exitCode, 0) << ride.errors;
    EXPECT_EQ(ride.find("\"scene\""), R"({"scene":"menu","index":1})");
    ASSERT_TRUE(fs::exists(file)) << "the ride was not recorded";
    const auto replayed = replayHeadless(dir, file);
    EXPECT_EQ(replayed.exitCode, 0) << "the replay reaches the recorded score and hash: " << replayed.errors;
    const std::string summary = replayed.find("\"replay\"");
    EXPECT_NE(summary.find("\"finished\":false"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("\"score\":0,"), std::string::npos) << "the ride's score, not the menu's: " << summary;
}

// Leaving for the menu clears the flags that name a free ride in the frame its recording
// ends: the ride is kept under the way it began as, and WATCH plays it to where it was left.
TEST(Replay, AFreeRideLeftForTheMenuIsKeptAndWatchedToWhereItWasLeft) {
    if (const std::string why = backends_test::ensureDisplay(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = e2e::freshFolder("replay-left-watch");
    const char* script =
        "seconds 3.5\ncall freemod\ncall timetrail\ncall grass\ncall locNext\n"
        "seconds 2\nhold throttle\ntilt 0.3\nseconds 8\nkey escape\nframes 3\nprint text soc\nclick menu\nseconds 2\n"
        "release throttle\ntilt 0\nclick watch:freemode\nseconds 2\nclick replay.skip\nseconds 1\n"
        "print scene\nprint text soc\n";
    const auto run = e2e::runGameInWindow(script, dir + "/progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> scores;
    for (const std::string& line : run.lines) {
        if (line.find("\"text\":\"soc\"") != std::string::npos) scores.push_back(line);
    }
    ASSERT_EQ(scores.size(), 2u) << run.errors;
    EXPECT_EQ(scores[1], scores[0]) << "the watched ride ends on the score it was left with";
    EXPECT_NE(run.find(R"({"scene":"gameplay")"), "") << "the watched ride stays, the menu it was left for does not load";
}

// A file of the first format (no pose track) still plays: the crash ride of
// tests/web/rides/endless_crash.txt at seed 3, recorded before the track came.
TEST(Replay, AFileOfTheFirstFormatStillPlaysToItsHash) {
    const std::string dir = e2e::freshFolder("replay-format-1");
    expectReplayMatches(dir, std::string(LANESPLIT_REPLAY_CORPUS) + "/endless_crash_v1.lsr", "{\"hash\":\"4381dc02e057d2c1\"}");
}

TEST(Replay, ARideStillGoingAtExitIsNotRecordedAndTheProgramSaysSo) {
    const std::string dir = e2e::freshFolder("replay-unfinished");
    const std::string file = dir + "/ride.lsr";
    const char* script =
        "seconds 3.5\n"
        "click garage\nclick mode\nclick endelss\nclick onew\nclick nextbtn\nclick grass\nclick locNext\n"
        "seconds 1\nhold throttle\nseconds 1\n";
    const auto ride = e2e::runGame(script, dir + "/progress.db", {"--record", file});
    ASSERT_EQ(ride.exitCode, 0) << ride.errors;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_NE(ride.errors.find("no ride ended, so nothing was recorded to " + file), std::string::npos) << ride.errors;
}

TEST(Replay, ARideRecordedInTheWindowPlaysBackHeadlessAndInTheWindow) {
    if (const std::string why = backends_test::ensureDisplay(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = e2e::freshFolder("replay-window");
    const std::string file = dir + "/ride.lsr";
    const auto ride = e2e::runGameInWindow(kRideToItsEnd, dir + "/progress.db", {"--record", file});
    ASSERT_EQ(ride.exitCode, 0) << ride.errors;
    const std::string hash = ride.find("\"hash\"");
    ASSERT_FALSE(hash.empty());
    ASSERT_TRUE(fs::exists(file)) << "the ride was not recorded";
    expectReplayMatches(dir, file, hash);

    // In the window: the same ride, the same end; the window closes a second after it.
    const auto watched = e2e::runGameInWindow("", dir + "/unused.db", {"--replay", file, "--seconds", "1"});
    ASSERT_EQ(watched.exitCode, 0) << watched.errors;
    EXPECT_EQ(watched.find("\"hash\""), hash);
}

// The menu's WATCH plays the kept best ride to the state it was banked in, then its
// MENU (here Escape) goes back to the menu with the player's cash as it was.
TEST(Replay, TheMenusWatchPlaysTheKeptBestRideAndBanksNothing) {
    if (const std::string why = backends_test::ensureDisplay(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = e2e::freshFolder("replay-watch");
    const std::string script = std::string(kRideToItsEnd) +
                               "until Time.timeScale == 0 within 30\nrelease throttle\nclick menu\nseconds 2\n"
                               "print pref lastscore\nclick watch:oneway\nframes 3\nprint active ReplayOverlay\n"
                               "print active loading\nseconds 5\nprint active ghost.bike\nprint active ReplayOverlay\n"
                               "seconds 20\n"
                               "screenshot " + dir + "/watched.png\nprint hash\nkey escape\nseconds 1\n"
                               "print scene\nprint pref lastscore\n";
    const auto run = e2e::runGameInWindow(script, dir + "/progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> hashes, cash;
    for (const std::string& line : run.lines) {
        if (line.find("\"hash\"") != std::string::npos) hashes.push_back(line);
        if (line.find("\"lastscore\"") != std::string::npos) cash.push_back(line);
    }
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(hashes[1], hashes[0]) << "the replay ends in the state the ride was banked in";
    ASSERT_EQ(cash.size(), 2u);
    EXPECT_EQ(cash[1], cash[0]) << "watching banks nothing";
    EXPECT_NE(run.find("\"scene\":\"menu\""), "") << "leaving the replay goes back to the menu";
    EXPECT_TRUE(fs::exists(dir + "/watched.png"));
    EXPECT_NE(run.find(R"({"active":"ghost.bike","value":false})"), "") << "no ghost rides a replay";
    std::vector<std::string> shown;
    for (const std::string& line : run.lines) {
        if (line.find("ReplayOverlay") != std::string::npos || line.find("\"loading\"") != std::string::npos) {
            shown.push_back(line);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{R"({"active":"ReplayOverlay","value":false})",
                                                R"({"active":"loading","value":true})",
                                                R"({"active":"ReplayOverlay","value":true})"}))
        << "the banner waits for the loading card to go";
}

// The first ride becomes the kept best; the second rides beside its ghost. The ghost
// changes nothing of the ride: the same script with ghosts off gives the same hashes.
TEST(Replay, AGhostOfTheKeptBestRidesBesideTheNextRideAndChangesNothingOfIt) {
    const std::string again =
        "until Time.timeScale == 0 within 30\nrelease throttle\nclick menu\nseconds 2\n"
        "click garage\nclick mode\nclick endelss\nclick onew\nclick nextbtn\nclick grass\nclick locNext\n"
        "seconds 1\nhold throttle\ntilt -0.3\nseconds 4\nprint active ghost.bike\nprint hash\n"
        "seconds 4\nprint hash\nuntil GamePlayController.banked == true within 240\nprint active ghost.bike\nprint hash\n";
    std::vector<std::string> shown[2], hashes[2];
    for (int ghosts = 0; ghosts < 2; ++ghosts) {
        const std::string dir = e2e::freshFolder("replay-ghost-" + std::to_string(ghosts));
        const std::string script = "pref platform.ghost int " + std::to_string(ghosts) + "\n" + kRideToItsEnd + again;
        const auto run = e2e::runGame(script, dir + "/progress.db");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        for (const std::string& line : run.lines) {
            if (line.find("\"active\"") != std::string::npos) shown[ghosts].push_back(line);
            if (line.find("\"hash\"") != std::string::npos) hashes[ghosts].push_back(line);
        }
    }
    const std::string on = R"({"active":"ghost.bike","value":true})", off = R"({"active":"ghost.bike","value":false})";
    EXPECT_EQ(shown[1], (std::vector<std::string>{on, off})) << "the ghost rides, and is gone once the ride is banked";
    EXPECT_EQ(shown[0], (std::vector<std::string>{off, off})) << "ghosts off";
    ASSERT_EQ(hashes[1].size(), 4u);
    EXPECT_EQ(hashes[1], hashes[0]);
}

// A bad file: one line saying what is wrong, no ride, no store, a failing exit.
TEST(Replay, ABadReplayFileGivesOneClearMessageAndRunsNothing) {
    const std::string dir = e2e::freshFolder("replay-bad");
    const std::string good = dir + "/good.lsr";
    ASSERT_EQ(e2e::runGame(kRideToItsEnd, dir + "/progress.db", {"--record", good}).exitCode, 0);
    const std::vector<std::uint8_t> bytes = readBytes(good);
    ASSERT_GT(bytes.size(), 100u);

    std::vector<std::uint8_t> damaged = bytes;
    damaged[damaged.size() / 2] ^= 0xff;
    std::vector<std::uint8_t> newer = bytes;
    newer[4] = 0x7f;
    const std::string text = "seconds 3\nprint scene\n";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"damaged", damaged, "the replay is damaged"},
        {"foreign", {text.begin(), text.end()}, "not a lanesplit replay"},
        {"truncated", {bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() * 2 / 3)}, "the replay is cut short"},
        {"newer", newer, "made by a newer lanesplit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/" + c.name + ".lsr";
        writeBytes(file, c.bytes);
        const auto run = replayHeadless(dir, file);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.lines.empty()) << "nothing ran";
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_FALSE(fs::exists(dir + "/unused.db"));
    }
    const auto missing = replayHeadless(dir, dir + "/none.lsr");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.errors.find("cannot read the replay"), std::string::npos) << missing.errors;
    const auto folder = replayHeadless(dir, dir);
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_NE(folder.errors.find("is not a replay file"), std::string::npos) << folder.errors;
}

}  // namespace
