// End of ride: the two result sequences in game time, the banking and best
// scores, the ride scene's buttons, the camera views and the end-of-ride event.

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cameras/camerhit.hpp"
#include "ride/ride_fixture.hpp"

namespace ride_test {
namespace {

using C = GamePlayController;

constexpr double kFrame = 1.0 / 60.0;
// Game speed on the frame the result appears: 4/60 of the way from 0.5 down to 0.1, about 0.473.
constexpr float kSlowMotion = 0.5f + (0.1f - 0.5f) * (4.0f / 60.0f);

// Sets up rides with a known score and cash, and reads the end sequence from the scene: the result
// panel turning active, then the controller's object turning inactive. The ride kind comes from
// static flags on the controller, which the tests set before loading the ride.
class RideEnd : public RideFixture {
protected:
    // A ride whose score is fixed at `score` (the tick is stopped) with `cash` in the store.
    GamePlayController& rideWithScore(int score, int cash = 0) {
        GamePlayController& c = loadRide();
        // Without this the repeating score tick would go on adding points and the exact sums below
        // would depend on timing.
        c.cancelInvoke("scores");
        c.score = score;
        store().setInt("finalscore", score);
        // Despite its name, the stored "lastscore" holds the player's cash; the banking tests add
        // the ride's score to it.
        store().setInt("lastscore", cash);
        return c;
    }
    // Only raises the flag. The controller reacts when the next frames run.
    void crash() { parts().bike->gameover = true; }
    bool resultShown() { return active(ride().menues[game::kResultPanel]); }
    bool finished() { return !parts().controllerObject->activeSelf(); }
    // A failed assertion here leaves this helper only; the calling test carries on with its next
    // line.
    void finish() { ASSERT_TRUE(runUntil([&] { return finished(); })); }
    static constexpr std::array<const char*, 5> kBestKeys{"oneway", "twoway", "timetrial", "freemode", "policemode"};
    // A marker no ride in these tests scores, so a key that still holds it was not written.
    static constexpr int kUntouched = -5;
    void markBestKeys() {
        for (const char* key : kBestKeys) store().setInt(key, kUntouched);
    }
    std::set<std::string> bestKeysWritten() {
        std::set<std::string> out;
        for (const char* key : kBestKeys) {
            // A missing key reads as the marker too and so counts as unwritten.
            if (store().getInt(key, kUntouched) != kUntouched) out.insert(key);
        }
        return out;
    }
};

TEST_F(RideEnd, LevelCompleteSequenceStepByStep) {
    C::levelsmode = true;
    C::levelscheck = true;
    C::levelnum = 3;
    C::leveltime = 60;
    GamePlayController& c = rideWithScore(40, 100);
    C::speed = 0.0f;
    // A checkpoint value of 297 is enough for the next frame to count the level as completed.
    c.checkpoint->setValue(297.0f);
    frames(1);
    ASSERT_TRUE(c.levelcompletecheck);
    // Taken after the frame that noticed the completion, so the wait below is measured from the
    // start of the sequence.
    const double started = gameTime();
    crash();  // a crash now changes nothing but must be cleared at the end
    EXPECT_EQ(deviceCalls().vibrations, 0);  // a level vibrates only with its result

    ASSERT_TRUE(runUntil([&] { return resultShown(); }));
    // The panel can only be noticed at a frame boundary, hence the tolerance of one frame; the
    // tiny extra absorbs the rounding of summed steps.
    EXPECT_NEAR(gameTime() - started, 3.0, kFrame + 1e-9);
    EXPECT_FALSE(active(c.playerObj));
    EXPECT_FALSE(active(c.menues[game::kHudPanel]));
    EXPECT_TRUE(c.level_comp);
    EXPECT_TRUE(active(c.menues[game::kLevelResult]));
    EXPECT_FALSE(active(c.menues[game::kRideStats]));
    EXPECT_FALSE(active(parts().levelFailText));
    EXPECT_EQ(parts().levelNumber->text(), "3");
    // A completed level enables the next-level button; the failed one in the next test leaves it
    // disabled.
    EXPECT_TRUE(c.nextlevel->interactable);
    EXPECT_EQ(deviceCalls().vibrations, 1);
    EXPECT_FLOAT_EQ(timeScale(), kSlowMotion);
    // Cash 100, the ride's 40 and level 3's reward of 1000; the next level opens at once.
    EXPECT_EQ(store().getInt("lastscore", 0), 1140);
    EXPECT_EQ(c.finalScores->text(), "1140");
    EXPECT_EQ(store().getInt("level3", 0), 1);
    EXPECT_TRUE(active(c.levelReward->gameObject()));
    EXPECT_EQ(c.levelReward->text(), "LEVEL REWARD +1000");

    const double shown = gameTime();
    finish();
    // The 3.2 seconds are game time. At the slowed speed they take longer in real time, which is
    // why the helpers run until a state is reached instead of counting frames.
    EXPECT_GE(gameTime() - shown, 3.2 - 1e-9);
    EXPECT_LE(gameTime() - shown, 3.2 + 2 * kFrame);
    EXPECT_EQ(timeScale(), 0.0f);
    // Shows that the crash raised during the sequence was cleared and does not carry over.
    EXPECT_FALSE(parts().bike->gameover);
    const double frozen = gameTime();
    // With the time scale at zero, further frames add no game time, so the sequence cannot run
    // again or bank twice.
    frames(120);
    EXPECT_EQ(gameTime(), frozen);
    EXPECT_EQ(store().getInt("lastscore", 0), 1140);  // banked once
    // RETRY after a completed level keeps the unlock and the reward.
    ride().btnnamemenu("restart");
    // Gives the reload requested by the restart time to happen before the stored values are read
    // again.
    frames(2);
    EXPECT_EQ(store().getInt("level3", 0), 1);
    EXPECT_EQ(store().getInt("lastscore", 0), 1140);
}

// The failure line shows after a crash too (the design hid it there); what it
// says is pinned on the real panel (RidePanels).
TEST_F(RideEnd, LevelResultShowsTheFailureLineAfterATimeOutAndACrash) {
    for (bool crashed : {false, true}) {
        SCOPED_TRACE(crashed ? "crash" : "time-out");
        C::levelsmode = true;
        C::levelscheck = true;
        C::levelnum = 9;
        // A remaining time of 2 already counts as run out on the first frame. The crash case gets
        // 60, so there the clock cannot be the cause.
        C::leveltime = crashed ? 60 : 2;
        GamePlayController& c = rideWithScore(3);
        if (crashed) crash();
        frames(1);
        ASSERT_TRUE(c.level_fail);
        ASSERT_TRUE(runUntil([&] { return resultShown(); }));
        EXPECT_TRUE(active(parts().levelFailText));
        EXPECT_FALSE(c.nextlevel->interactable);
        // A failed level opens nothing and pays no reward.
        EXPECT_EQ(store().getInt("level9", 0), 0);
        // The ride's own 3 points are still banked, on top of the cash that rideWithScore set to
        // 0; only the reward is withheld.
        EXPECT_EQ(store().getInt("lastscore", 0), 3);
        EXPECT_FALSE(active(c.levelReward->gameObject()));
        EXPECT_EQ(parts().levelNumber->text(), "9");
        // Set for a failed level as well, so it cannot be read as proof of success. The time trial
        // below ends with it false.
        EXPECT_TRUE(c.level_comp);
    }
}

TEST_F(RideEnd, TimeTrialResultVibratesAtOnceAndShowsTheRidePart) {
    C::timetrail100 = true;
    // The callback changes the countdown as part of loading, so the first frame already sees the
    // time as run out.
    GamePlayController& c = loadRide([](GamePlayController& g) { g.timerCount = 2; });
    frames(1);
    ASSERT_TRUE(c.level_fail);
    EXPECT_EQ(deviceCalls().vibrations, 1);
    ASSERT_TRUE(runUntil([&] { return resultShown(); }));
    EXPECT_FALSE(active(c.menues[game::kLevelResult]));
    EXPECT_TRUE(active(c.menues[game::kRideStats]));
    EXPECT_TRUE(active(parts().levelFailText));
    EXPECT_FALSE(c.level_comp);
    // Still one: the vibration came with the failure, and the result does not add another. A level
    // does the reverse and waits for its result.
    EXPECT_EQ(deviceCalls().vibrations, 1);
    finish();
    // The countdown kept ticking through the sequence.
    EXPECT_LT(c.timerCount, 0);
    EXPECT_EQ(c.TIMERtxt->text(), std::to_string(c.timerCount) + " s");
}

TEST_F(RideEnd, CrashSequenceStepByStep) {
    C::single = true;
    GamePlayController& c = rideWithScore(40, 100);
    crash();
    frames(1);
    // The frame that noticed the crash has already run, so the three seconds are counted from the
    // start of the sequence.
    const double started = gameTime();
    EXPECT_EQ(deviceCalls().vibrations, 1);
    EXPECT_TRUE(active(c.menues[game::kCrashNotice]));
    EXPECT_FALSE(resultShown());

    ASSERT_TRUE(runUntil([&] { return resultShown(); }));
    EXPECT_NEAR(gameTime() - started, 3.0, kFrame + 1e-9);
    EXPECT_FALSE(active(c.menues[game::kCrashNotice]));
    EXPECT_FALSE(active(c.playerObj));
    EXPECT_FALSE(active(c.menues[game::kHudPanel]));
    EXPECT_FALSE(active(c.menues[game::kLevelResult]));
    EXPECT_TRUE(active(c.menues[game::kRideStats]));
    EXPECT_FALSE(active(parts().levelFailText));
    EXPECT_EQ(deviceCalls().vibrations, 1);
    EXPECT_FLOAT_EQ(timeScale(), kSlowMotion);
    // Cash and ride are added, 100 + 40 = 140, while the best-score key below gets the ride's 40
    // alone.
    EXPECT_EQ(store().getInt("lastscore", 0), 140);
    EXPECT_EQ(c.finalScores->text(), "140");
    EXPECT_EQ(store().getInt("oneway", 0), 40);

    const double shown = gameTime();
    finish();
    EXPECT_GE(gameTime() - shown, 3.2 - 1e-9);
    EXPECT_LE(gameTime() - shown, 3.2 + 2 * kFrame);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_FALSE(parts().bike->gameover);
}

TEST_F(RideEnd, ABonusAfterTheLastScoreTickIsBankedAndRecorded) {
    C::single = true;
    GamePlayController& c = rideWithScore(40, 100);
    // The stored "finalscore" is still 40 at this point. Banking has to read the live score,
    // giving 100 + 90 = 190; the stored one would give 140 and lose the bonus.
    c.score = 90;  // a close-call bonus the score tick has not stored yet
    crash();
    ASSERT_TRUE(runUntil([&] { return resultShown(); }));
    EXPECT_EQ(store().getInt("lastscore", 0), 190);
    EXPECT_EQ(c.finalScores->text(), "190");
    EXPECT_EQ(store().getInt("oneway", 0), 90);
}

TEST_F(RideEnd, CrashAfterALevelShowsTheLevelPartOfTheResult) {
    C::single = true;
    // This flag alone picks the level part of the panel, although the ride itself is an endless
    // one.
    C::levelscheck = true;  // left set by an earlier level ride
    GamePlayController& c = rideWithScore(1);
    crash();
    ASSERT_TRUE(runUntil([&] { return resultShown(); }));
    EXPECT_TRUE(active(c.menues[game::kLevelResult]));
    EXPECT_FALSE(active(c.menues[game::kRideStats]));
    // The plain crash above hides this line; with the level part showing, it appears.
    EXPECT_TRUE(active(parts().levelFailText));
}

TEST_F(RideEnd, ANewBestIsJudgedAgainstTheStoredBestOfItsOwnWayOfPlaying) {
    struct Case {
        const char* name;
        int keyBefore;  // -1: missing
        int score;
        int keyAfter;
        bool badge;
        bool fanfare;
    };
    // The first row needs a store without the key, so it has to stay ahead of the rows that write
    // one.
    const std::vector<Case> cases = {
        {"nothing stored yet", -1, 5, 5, true, true},
        {"below the stored best", 900, 12, 900, false, false},
        {"beats the stored best", 3, 5, 5, true, true},
        {"equal to the stored best", 5, 5, 5, true, false},  // the badge stays as the scene holds it
    };
    C::single = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sounds().clear();
        // A large leftover from another ride. If it took part in the comparison, none of these
        // scores would count as a new best.
        game::rideSession.highscorel = 10000;  // a run's best of any earlier ride plays no part
        if (k.keyBefore >= 0) store().setInt("oneway", k.keyBefore);
        rideWithScore(k.score);
        crash();
        ASSERT_TRUE(runUntil([&] { return resultShown(); }));
        EXPECT_EQ(store().getInt("oneway", -1), k.keyAfter);
        // The badge and the fanfare follow different rules on a tie: a score of 5 against a stored
        // 5 keeps the badge but plays nothing.
        EXPECT_EQ(active(parts().badge), k.badge);
        EXPECT_EQ(sounds().count("fanfare"), k.fanfare ? 1u : 0u);
        // The session's field of this name is the ride's score, unlike the store's key of the same
        // name, which is cash.
        EXPECT_EQ(game::rideSession.lastscore, k.score);
        // The session's best is replaced by the better of the stored best and this score: 900
        // against 12 gives 900, and the 10000 is gone. A missing key counts as 0.
        EXPECT_EQ(game::rideSession.highscorel, std::max(std::max(k.keyBefore, 0), k.score));
    }
}

TEST_F(RideEnd, AnotherWayOfPlayingsRecordDoesNotHideThisOnes) {
    // The one-way record is higher than this two-way score of 14, so comparing across ways of
    // playing would wrongly hide the badge.
    store().setInt("oneway", 31);
    C::twoway = true;
    rideWithScore(14);
    crash();
    ASSERT_TRUE(runUntil([&] { return resultShown(); }));
    EXPECT_EQ(store().getInt("twoway", 0), 14);
    EXPECT_EQ(store().getInt("oneway", 0), 31);
    EXPECT_TRUE(active(parts().badge));
}

TEST_F(RideEnd, FanfareOnlyWithSoundOn) {
    C::single = true;
    store().setString("sound", "off");
    rideWithScore(5);
    crash();
    ASSERT_TRUE(runUntil([&] { return resultShown(); }));
    // Sound off silences the fanfare and nothing else; the badge and the stored best are the same
    // as with sound on.
    EXPECT_EQ(sounds().count("fanfare"), 0u);
    EXPECT_TRUE(active(parts().badge));
    EXPECT_EQ(store().getInt("oneway", 0), 5);
}

TEST_F(RideEnd, WhichWaysOfPlayingWriteWhichBestScoreKey) {
    struct Case {
        const char* name;
        std::function<void()> flags;
        std::set<std::string> keys;
    };
    // Several rows set two flags to pin which one decides: police wins over one-way, one-way wins
    // over a leftover two-way free ride, and a level writes no key even with a time trial flag
    // set.
    const std::vector<Case> cases = {
        {"endless one-way", [] { C::single = true; }, {"oneway"}},
        {"endless two-way", [] { C::twoway = true; }, {"twoway"}},
        {"time trial", [] { C::timetrail100 = true; }, {"timetrial"}},
        {"free ride", [] { C::timetrail = true; }, {"freemode"}},
        {"police ride", [] { C::single = true; C::policemode = true; }, {"policemode"}},
        {"two-way time trial", [] { C::timetrail100two = true; }, {"timetrial"}},
        {"two-way free ride", [] { C::timetrailtwo = true; }, {"freemode"}},
        {"endless one-way after a two-way free ride", [] { C::single = true; C::timetrailtwo = true; }, {"oneway"}},
        {"one-way level", [] { C::levelsmode = true; C::levelscheck = true; C::levelnum = 2; C::timetrail100 = true; }, {}},
        {"two-way level", [] { C::levelsmode = true; C::levelscheck = true; C::levelnum = 3; C::timetrail100two = true; }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The flags are static and outlive a ride, so each row would otherwise inherit those of
        // the rows before it.
        resetRideState();
        k.flags();
        rideWithScore(7);
        // Marked after loading and before the crash, so only what the end of the ride writes is
        // counted.
        markBestKeys();
        crash();
        ASSERT_TRUE(runUntil([&] { return resultShown(); }));
        // Comparing whole sets also catches a best score written under an additional key.
        EXPECT_EQ(bestKeysWritten(), k.keys);
        for (const auto& key : k.keys) EXPECT_EQ(store().getInt(key, 0), 7) << key;
    }
}

TEST_F(RideEnd, LeavingAFreeRideRecordsItsBestButBanksNoCash) {
    struct Case {
        const char* command;
        bool twoWay;
        int storedBest;
        int bestAfter;
    };
    const std::vector<Case> cases = {
        {"menu", false, 5, 30},
        {"garage", false, 5, 30},
        {"restart", true, 5, 30},
        {"menu", true, 50, 50},  // below the record: left alone
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.command);
        resetRideState();
        (k.twoWay ? C::timetrailtwo : C::timetrail) = true;
        store().setInt("freemode", k.storedBest);
        rideWithScore(30, 100);
        // Pausing first follows the way a player reaches these buttons, from the pause panel in
        // the middle of a ride.
        ride().btnnamemenu("pause");
        ride().btnnamemenu(k.command);
        // A score of 30 replaces a best of 5 but leaves 50 alone, and restart counts as leaving
        // just like menu and garage.
        EXPECT_EQ(store().getInt("freemode", 0), k.bestAfter);
        EXPECT_EQ(store().getInt("lastscore", 0), 100);
        // Lets the requested scene load finish, so it does not run into the ride loaded by the
        // next row.
        frames(2);
    }
}

TEST_F(RideEnd, LeavingBeforeTheResultBanksNothing) {
    C::single = true;
    rideWithScore(30, 100);
    crash();
    // Sixty frames are one second, well inside the three seconds between the crash and the result,
    // where the banking happens.
    frames(60);
    ride().btnnamemenu("pause");
    ride().btnnamemenu("menu");
    frames(1);
    EXPECT_EQ(engine().scene().buildIndex(), kMenuIndex);
    EXPECT_EQ(store().getInt("lastscore", 0), 100);
    // Reading with -1 as the default tells a key that was not written from one written as 0.
    EXPECT_EQ(store().getInt("oneway", -1), -1);
}

TEST_F(RideEnd, PauseDuringTheSlowMotionHoldsTheSequence) {
    C::single = true;
    GamePlayController& c = rideWithScore(2);
    crash();
    ASSERT_TRUE(runUntil([&] { return resultShown(); }));
    // Thirty frames at about 0.473 speed use up roughly 0.24 s of game time, which gives the
    // remaining time quoted below.
    frames(30);
    c.btnnamemenu("pause");
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(active(c.menues[game::kPausePanel]));
    // Ten real seconds would be far more than enough to finish; with the scale at zero none of
    // them count.
    seconds(10.0);
    EXPECT_FALSE(finished());
    c.btnnamemenu("resume");
    // Resuming returns to full speed, not to the slow motion that was running when the ride was
    // paused.
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(active(c.menues[game::kPausePanel]));
    seconds(2.9);
    EXPECT_FALSE(finished());  // about 2.96 s of the 3.2 were left, now at full speed
    // Brings the time since resuming to 3.1 s, past what was left, so the end falls between the
    // two checks.
    seconds(0.2);
    EXPECT_TRUE(finished());
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(RideEnd, PanelCommands) {
    struct Case {
        const char* command;
        std::vector<std::size_t> shown;
        std::vector<std::size_t> hidden;
        const char* flagKey;  // written with 1, or nullptr
    };
    const std::vector<Case> cases = {
        {"smashinfo", {game::kHeavyTrafficInfo}, {game::kHeavyTrafficNotice}, nullptr},
        {"smash", {}, {game::kHeavyTrafficInfo}, "smash"},
        {"brakehint", {game::kHornHint}, {game::kBrakeHint}, nullptr},
        {"hornhint", {}, {game::kHornHint}, "hint"},
        {"over", {game::kResultPanel}, {}, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.command);
        GamePlayController& c = loadRide();
        // Puts the panels into the opposite state first, so the checks see a change made by the
        // command and not the scene's starting state.
        for (std::size_t i : k.hidden) c.menues[i]->setActive(true);
        for (std::size_t i : k.shown) c.menues[i]->setActive(false);
        c.btnnamemenu(k.command);
        for (std::size_t i : k.shown) EXPECT_TRUE(active(c.menues[i])) << i;
        for (std::size_t i : k.hidden) EXPECT_FALSE(active(c.menues[i])) << i;
        if (k.flagKey) {
            EXPECT_EQ(store().getInt(k.flagKey, 0), 1);
        }
        // These commands work within the ride; none of them may ask for another scene.
        EXPECT_FALSE(engine().scenes().loadPending());
    }
}

TEST_F(RideEnd, CloseCallCommandQueuesTheBonus) {
    GamePlayController& c = loadRide();
    // With the score tick stopped, the 20 points can only come from the bonus.
    c.cancelInvoke("scores");
    C::closecal = 20;
    c.btnnamemenu("closecall");
    // The command just raises a flag; the points arrive when the next frame runs, so the score
    // must not be read before that.
    EXPECT_TRUE(C::closeCll);
    frames(1);
    EXPECT_EQ(c.score, 20);
}

TEST_F(RideEnd, UnknownCommandsDoNothing) {
    GamePlayController& c = loadRide();
    // Commands match by exact text, including case and trailing spaces. "chnageCamera" is a real
    // method but not a command here; a button reaches it by another path, as a later test shows.
    for (const char* command : {"Pause", "pause ", "", "chnageCamera", "restartt"}) c.btnnamemenu(command);
    EXPECT_FALSE(active(c.menues[game::kPausePanel]));
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(engine().scenes().loadPending());
    EXPECT_EQ(c.pos, 0);
    EXPECT_TRUE(sounds().played.empty());
}

TEST_F(RideEnd, NextLevelMarksThePlayedLevelOnceAndGoesToTheMenu) {
    GamePlayController& c = loadRide();
    store().setString("loadlevel", "7");
    c.btnnamemenu("nextlevel");
    EXPECT_EQ(store().getInt("level7", 0), 1);
    // The mark goes on the level just played, taken from the stored "loadlevel" text, and not on
    // the one after it.
    EXPECT_EQ(store().getInt("level8", 0), 0);
    frames(1);
    EXPECT_EQ(engine().scene().buildIndex(), kMenuIndex);

    // A key that holds something else than 1 is set; one holding 1 stays.
    GamePlayController& again = loadRide();
    store().setString("loadlevel", "15");
    store().setInt("level15", 3);
    again.btnnamemenu("nextlevel");
    EXPECT_EQ(store().getInt("level15", 0), 1);
    // A repeated press changes nothing, so pressing the button twice before the menu loads does no
    // harm.
    again.btnnamemenu("nextlevel");
    EXPECT_EQ(store().getInt("level15", 0), 1);
}

TEST_F(RideEnd, PauseAndResume) {
    GamePlayController& c = loadRide();
    frames(1);
    c.btnnamemenu("pause");
    EXPECT_TRUE(active(c.menues[game::kPausePanel]));
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_EQ(sounds().count("click"), 1u);
    const int score = c.score;
    seconds(5.0);
    // Game time stands still while paused, so five real seconds bring no score ticks.
    EXPECT_EQ(c.score, score);  // timers wait with game time
    c.btnnamemenu("resume");
    EXPECT_FALSE(active(c.menues[game::kPausePanel]));
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(sounds().count("click"), 2u);
    seconds(1.0);
    EXPECT_GT(c.score, score);
}

TEST_F(RideEnd, RestartReloadsTheRideWithTheRideStateAsItWas) {
    C::single = true;
    C::trafficdensity = 45.0f;
    GamePlayController& c = loadRide();
    seconds(2.0);
    // A static flag that a new scene would not reset by itself, so the restart has to clear it.
    game::camerhit::hitcamera = true;
    // Mimics a paused or finished ride; the reloaded one would stand still if the scale stayed at
    // zero.
    engine().time().setTimeScale(0.0f);
    const auto loads = engine().scenes().loadCount();
    c.btnnamemenu("restart");
    EXPECT_FALSE(game::camerhit::hitcamera);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(sounds().count("click"), 1u);
    frames(1);
    // The load happens with the next frame, and exactly once.
    EXPECT_EQ(engine().scenes().loadCount(), loads + 1);
    EXPECT_EQ(engine().scene().name(), "gameplay");
    // The controller is fetched again because c refers to the one from the scene that was
    // replaced.
    EXPECT_EQ(ride().score, 0);  // a fresh controller, set up again
    EXPECT_EQ(C::speed, 40.0f);
    // The ride kind and the traffic density are kept, so the player gets the same ride again.
    EXPECT_TRUE(C::single);
    EXPECT_EQ(C::trafficdensity, 45.0f);
}

TEST_F(RideEnd, MenuAndGarageLeaveForTheMenuScene) {
    struct Case {
        const char* command;
        bool mainmenu, garagetrigger, clearsTrials;
    };
    for (const Case& k : {Case{"menu", true, false, true}, Case{"garage", false, true, false}}) {
        SCOPED_TRACE(k.command);
        resetRideState();
        C::timetrail = true;
        C::timetrail100 = true;
        sounds().clear();
        GamePlayController& c = loadRide();
        engine().time().setTimeScale(0.0f);
        c.btnnamemenu(k.command);
        EXPECT_EQ(timeScale(), 1.0f);
        EXPECT_EQ(sounds().count("click"), 1u);
        EXPECT_TRUE(C::backmenum);
        EXPECT_EQ(C::mainmenu, k.mainmenu);
        EXPECT_EQ(C::garagetrigger, k.garagetrigger);
        // Going to the menu clears both trial flags, while the garage leaves them set.
        EXPECT_EQ(C::timetrail, !k.clearsTrials);
        EXPECT_EQ(C::timetrail100, !k.clearsTrials);
        frames(1);
        EXPECT_EQ(engine().scene().buildIndex(), kMenuIndex);
    }
}

TEST_F(RideEnd, ClicksSoundOnlyWhenSoundIsOn) {
    for (const char* setting : {"on", "off", ""}) {
        SCOPED_TRACE(setting);
        sounds().clear();
        store().setString("sound", setting);
        GamePlayController& c = loadRide();
        c.btnnamemenu("pause");
        c.btnnamemenu("resume");
        // The two clicks come from pause and resume. Nothing but the exact value "on" turns them
        // on.
        EXPECT_EQ(sounds().count("click"), std::string(setting) == "on" ? 2u : 0u);
    }
}

TEST_F(RideEnd, SecondRestartHandlerLoadsTheSplash) {
    GamePlayController& c = loadRide();
    // This handler ignores "menu", which the main command handler answers by leaving the ride.
    c.btn_name("menu");
    EXPECT_FALSE(engine().scenes().loadPending());
    c.btn_name("restart");
    frames(1);
    EXPECT_EQ(engine().scene().buildIndex(), 0);
}

TEST_F(RideEnd, ButtonsReachTheCommandsThroughTheirTarget) {
    GamePlayController& c = loadRide();
    auto& pause = make("pauseButton").addComponent<engine::Button>();
    pause.command = "pause";
    // A button carries a command text and a reference to the component that receives it.
    pause.target = engine::Ref<engine::Component>(c);
    auto& camera = make("cameraButton").addComponent<engine::Button>();
    camera.command = "chnageCamera";
    camera.target = engine::Ref<engine::Component>(c);
    camera.click();
    // The view moves on although btnnamemenu ignores this name, so the button finds the method by
    // its name as well.
    EXPECT_EQ(c.pos, 1);
    pause.click();
    EXPECT_TRUE(active(c.menues[game::kPausePanel]));
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(RideEnd, CameraViewCycle) {
    GamePlayController& c = loadRide();
    frames(12);  // the main camera is on
    engine::Camera& main = *parts().mainCamera;
    struct Press {
        int pos;
        bool right, left, front, mainEnabled;
    };
    // The position counts 1, 2, 3 and back to 0. The front view, once on, is not switched off at
    // 0, so it is still on beside "right" on the second round.
    const std::vector<Press> presses = {
        {1, true, false, false, false}, {2, false, true, false, false}, {3, false, false, true, false},
        {0, false, false, true, true},  {1, true, false, true, false},  // fifth press: "right" beside "front"
    };
    for (std::size_t i = 0; i < presses.size(); ++i) {
        SCOPED_TRACE("press " + std::to_string(i + 1));
        c.chnageCamera();
        const Press& p = presses[i];
        EXPECT_EQ(c.pos, p.pos);
        EXPECT_EQ(active(c.camPosition[0]), p.right);
        EXPECT_EQ(active(c.camPosition[1]), p.left);
        EXPECT_EQ(active(c.camPosition[2]), p.front);
        // The main camera renders at position 0 and is disabled at the others.
        EXPECT_EQ(main.enabled(), p.mainEnabled);
        // Its object stays active throughout; the view change switches the camera component and
        // not the object that holds it.
        EXPECT_TRUE(active(c.mainCamera[0]));
    }
}

}  // namespace
}  // namespace ride_test
