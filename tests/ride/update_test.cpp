// The per-frame ride update: mission labels, countdown rules and checkpoints,
// completion, course progress, density, the heads-up display, distance, speed
// caps and the three endings.

#include <string>
#include <vector>

#include "ride/ride_fixture.hpp"

namespace ride_test {
namespace {

using C = GamePlayController;

// The colour the timer label takes when a checkpoint resets the countdown; low time turns it red
// instead.
constexpr engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
// Length of one frame in seconds. A value that grows by n per second moves n * kFrame in a frame,
// so a rate of 3 adds 0.05.
constexpr double kFrame = 1.0 / 60.0;

// The bike z at which the ride distance is `d`.
float zForDistance(float d) { return 300.0f * d - 1104.015f; }

// Tests load a ride, overwrite the values one rule reads, run a few frames and check the outcome.
// Table tests load a new ride for each row where flags such as checkp or densitychecked would
// otherwise carry over and change what the next row does.
class RideUpdate : public RideFixture {
protected:
    // A level ride with a still course slider and no countdown ticks (no time-trial flag).
    GamePlayController& levelRide(int level) {
        // The mode flags and level number are class-level fields, so they are set before loading,
        // which already reads them: level 5, for example, comes up with a target of 10 close
        // calls.
        C::levelsmode = true;
        C::levelscheck = true;
        C::levelnum = level;
        C::leveltime = 100;
        GamePlayController& c = loadRide();
        // Zeroed after loading, because a speed inside one of the bands would move the slider away
        // from the value a test has just set.
        C::speed = 0.0f;
        return c;
    }
    // The slider named checkpoint holds the course position, which both the checkpoint bands and
    // the course completion rule read.
    float progress() { return ride().checkpoint->value(); }
    void setProgress(float v) { ride().checkpoint->setValue(v); }
};

TEST_F(RideUpdate, CheckpointBandsResetTheCountdown) {
    struct Case {
        int level;
        float progress;
        int before;
        int after;
    };
    // The rows sit on the edges of the bands. Level 1 resets at 95 but not at 92 or 100, while
    // level 12 does reset at 100 and not at 99. Level 4 at 37 needs more than 3 s left: 3 stays 3,
    // but 4 becomes 25. A reset sets the count rather than adding to it, so 30 can drop to 25.
    // Levels 5 and 7 have no band at these positions.
    const std::vector<Case> cases = {
        {1, 95, 10, 30},  {1, 92, 10, 10},  {1, 100, 10, 10}, {1, 195, 20, 30}, {2, 195, 10, 40},
        {3, 199.5f, 10, 30}, {4, 37, 3, 3},  {4, 37, 4, 25},   {4, 115, 30, 25}, {4, 238, 10, 20},
        {4, 240, 10, 10}, {9, 36, 10, 22},  {9, 175, 10, 22}, {10, 195, 5, 30}, {11, 155, 10, 20},
        {11, 205, 10, 15}, {11, 255, 10, 20}, {12, 27, 10, 25}, {12, 100, 10, 30}, {12, 99, 10, 10},
        {12, 215, 10, 25}, {5, 195, 10, 10}, {7, 95, 10, 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level) + " at " + std::to_string(k.progress) + " with " +
                     std::to_string(k.before));
        GamePlayController& c = levelRide(k.level);
        c.timerCount = k.before;
        // Set beforehand so that the reset can be seen clearing it.
        c.checkp = true;
        setProgress(k.progress);
        frames(1);
        EXPECT_EQ(c.timerCount, k.after);
        // A changed count stands for a reset. This works only while no row starts at the value its
        // own band resets to, so keep that in mind when adding rows.
        const bool reset = k.after != k.before;
        EXPECT_EQ(c.checkp, !reset);
        if (reset) {
            EXPECT_EQ(c.TIMERtxt->color, kYellow);
        }
    }
}

TEST_F(RideUpdate, LevelOneCheckpointSilencesTheControllerAndHoldsThirty) {
    C::timetrail100 = true;  // the countdown ticks
    GamePlayController& c = levelRide(1);
    // 45 lies in the slowest speed band, which moves the slider by one frame duration per frame.
    // The ride therefore crosses from 95 to 100 in about five seconds.
    C::speed = 45.0f;  // progress grows by one per second
    c.timerCount = 10;
    setProgress(95.0f);
    // A source that is already playing, so that the checkpoint can be seen stopping it.
    engine::AudioSource& source = playingSource();
    frames(1);
    EXPECT_EQ(c.timerCount, 29);  // reset to 30, then this frame's tick
    EXPECT_EQ(c.TIMERtxt->color, kYellow);
    EXPECT_FALSE(source.isPlaying());
    // While inside the band each tick is undone by the next frame.
    while (progress() < 99.9f) {
        frames(1);
        EXPECT_GE(c.timerCount, 29);
        EXPECT_LE(c.timerCount, 30);
    }
    // About 2.9 of these 3 seconds lie beyond 100, where nothing resets the count any more. At
    // least two ticks then stand, which takes 30 to 28 or lower.
    seconds(3.0);
    EXPECT_GT(progress(), 100.0f);
    EXPECT_LE(c.timerCount, 28);
}

TEST_F(RideUpdate, LowTimeTurnsTheLabelRedAndTicksEverySecond) {
    GamePlayController& c = levelRide(1);
    // 8 is the highest count that is treated as low time; the next test shows that 9 is not.
    c.timerCount = 8;
    frames(1);
    EXPECT_EQ(c.TIMERtxt->color, engine::Color::red());
    EXPECT_TRUE(c.time_up);
    EXPECT_EQ(sounds().count("tick"), 1u);
    EXPECT_EQ(sounds().count("warning"), 1u);
    // Because each restart comes a frame late, the period is slightly over one second. Ticks start
    // near 0, 1 and 2 s, and the fourth falls just outside this window.
    seconds(3.0);  // ticks restart the frame after each one ends
    EXPECT_EQ(sounds().count("tick"), 3u);
    EXPECT_EQ(sounds().count("warning"), 1u);  // once per low-time spell
    // checkp is true once the warning has sounded, and a checkpoint reset clears it. That is what
    // limits the warning to once per spell.
    EXPECT_TRUE(c.checkp);

    // A checkpoint starts a new spell: the warning sounds again.
    setProgress(95.0f);
    frames(1);
    ASSERT_EQ(c.timerCount, 30);
    // Leaves the band first; at 95 the next frame would put the 7 straight back to 30.
    setProgress(0.0f);
    c.timerCount = 7;
    // Longer than one tick, so a tick still running from the first spell can end and a new one
    // start.
    seconds(1.1);
    EXPECT_EQ(sounds().count("warning"), 2u);
}

TEST_F(RideUpdate, NoLowTimeRulesAboveEightOrOutsideTheCheckpointLevels) {
    // One row for each condition: level 1 has checkpoints but 9 s is too much time, and level 5
    // has little enough time at 8 s but no checkpoints.
    for (int level : {1, 5}) {
        SCOPED_TRACE(level);
        sounds().clear();
        GamePlayController& c = levelRide(level);
        c.timerCount = level == 1 ? 9 : 8;
        frames(30);
        EXPECT_EQ(c.TIMERtxt->color, engine::Color::white());
        EXPECT_FALSE(c.time_up);
        EXPECT_EQ(sounds().count("tick"), 0u);
    }
}

// Levels finish by course position, by close calls left or by distance, and each also needs a
// minimum time on the clock. Finishing and running out of time both start timeoverpanel, so the
// flags have to tell the two apart.
TEST_F(RideUpdate, CompletionRowsAndTheirTimeMinimums) {
    struct Case {
        int level;
        float progress;  // course slider
        int closeCallsLeft;
        float distance;
        int timer;
        bool completes;
    };
    // The course must be past 295, so 295 fails and 296 passes. Levels 5, 6 and 14 need no close
    // calls left, and a negative number counts as done. Levels 7, 8, 13 and 15 need 40, 60, 70 and
    // 80 of distance. Time minimums differ: level 1 needs 4 s, level 12 needs 3 and level 15 only
    // 2. A full course does not finish levels 5 or 7.
    const std::vector<Case> cases = {
        {1, 296, 0, 0, 4, true},   {1, 296, 0, 0, 3, false},  {1, 295, 0, 0, 10, false}, {1, 300, 0, 0, 10, true},
        {4, 299, 0, 0, 4, true},   {9, 296, 0, 0, 4, true},   {11, 296, 0, 0, 3, false}, {12, 296, 0, 0, 3, true},
        {12, 296, 0, 0, 2, false}, {5, 0, 1, 0, 10, false},   {5, 0, 0, 0, 10, true},    {5, 0, -2, 0, 3, true},
        {6, 0, 0, 0, 3, true},     {14, 0, 0, 0, 2, false},   {14, 0, 0, 0, 3, true},    {5, 296, 5, 0, 10, false},
        {7, 0, 0, 40, 3, true},    {7, 0, 0, 39, 3, false},   {8, 0, 0, 60, 3, true},    {8, 0, 0, 59, 50, false},
        {13, 0, 0, 70, 3, true},   {13, 0, 0, 69, 3, false},  {15, 0, 0, 80, 2, true},   {15, 0, 0, 80, 1, false},
        {15, 0, 0, 95, 50, true},  {7, 296, 0, 0, 50, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level) + " timer " + std::to_string(k.timer) + " progress " +
                     std::to_string(k.progress) + " left " + std::to_string(k.closeCallsLeft) + " distance " +
                     std::to_string(k.distance));
        sounds().clear();
        GamePlayController& c = levelRide(k.level);
        c.timerCount = k.timer;
        // Written after loading, which puts the level's own target in this field.
        C::level_clos_call = k.closeCallsLeft;
        setProgress(k.progress);
        // The update works out the distance from the bike's position only after the mission rules
        // have used the old value. Setting both the field and the position gives the two frames
        // below the same distance.
        C::distanceTravelled = k.distance;
        bikeAt(zForDistance(k.distance));
        // The second frame shows that an ended ride neither completes again nor goes on to time
        // out.
        frames(2);
        EXPECT_EQ(c.levelcompletecheck, k.completes);
        EXPECT_EQ(c.nextlevel->interactable, k.completes || k.timer > 2);
        EXPECT_EQ(sounds().count("levelcomplete"), k.completes ? 1u : 0u);
        EXPECT_EQ(running("timeoverpanel"), k.completes || k.timer <= 2 ? 1 : 0);
        // A ride ends once: a completion at 2 s left is not followed by the time-out.
        EXPECT_EQ(c.level_fail, !k.completes && k.timer <= 2);
    }
}

TEST_F(RideUpdate, OvertakingMissionCompletesOnTheLastCloseCallOfTheTarget) {
    GamePlayController& c = levelRide(5);
    // The target comes from loading the level. The field counts down to zero, so it holds the
    // calls still to make, and the label shows that number.
    ASSERT_EQ(C::level_clos_call, 10);
    for (int calls = 1; calls <= 9; ++calls) {
        --C::level_clos_call;  // as the bike counts a close call
        frames(1);
        EXPECT_FALSE(c.levelcompletecheck) << calls;
        EXPECT_EQ(c.close_call[0]->text(), std::to_string(10 - calls));
    }
    --C::level_clos_call;
    frames(1);
    EXPECT_TRUE(c.levelcompletecheck);
}

TEST_F(RideUpdate, LevelCompleteStopsTheTimeUpTick) {
    GamePlayController& c = levelRide(1);
    // Low enough to start the tick, yet above the 4 s minimum that level 1 needs to complete.
    c.timerCount = 6;
    frames(1);
    ASSERT_EQ(running("timeup"), 1);
    setProgress(297.0f);
    frames(1);
    EXPECT_TRUE(c.levelcompletecheck);
    EXPECT_EQ(running("timeup"), 0);
    seconds(2.0);
    EXPECT_TRUE(c.time_up);  // stopped before it could clear the flag, so no tick resumes
    EXPECT_EQ(sounds().count("tick"), 1u);
}

TEST_F(RideUpdate, ProgressLabelsOfTheMissionLevels) {
    struct Case {
        int level;
        std::size_t entry;
        const char* text;
    };
    // Close-call levels show the number left, and distance levels show the distance so far over
    // the target. Each level writes to its own entry and leaves the others empty.
    const std::vector<Case> cases = {
        {5, 0, "7"}, {6, 1, "7"}, {7, 2, "12/40"}, {8, 3, "12/60"}, {13, 4, "12/70"}, {14, 5, "7"}, {15, 6, "12/80"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        GamePlayController& c = levelRide(k.level);
        C::level_clos_call = 7;
        bikeAt(zForDistance(12.0f));
        // The labels are written before the distance is updated, so the new position shows up on
        // the second frame.
        frames(2);
        for (std::size_t i = 0; i < c.close_call.size(); ++i) {
            EXPECT_EQ(c.close_call[i]->text(), i == k.entry ? k.text : "") << i;
        }
    }
    GamePlayController& c = levelRide(1);
    frames(2);
    for (const auto& label : c.close_call) EXPECT_EQ(label->text(), "");
}

TEST_F(RideUpdate, ARideOutsideTheLevelsRunsNoMissionRule) {
    C::levelnum = 1;  // left by an earlier level ride
    GamePlayController& c = loadRide();
    C::speed = 0.0f;
    c.timerCount = 10;
    // 95 would reset the countdown to 30 in a level 1 ride, and 297 below would complete it. With
    // the level flags off, the leftover level number has no effect.
    setProgress(95.0f);
    frames(3);
    EXPECT_EQ(c.timerCount, 10);
    EXPECT_FALSE(c.levelcompletecheck);
    setProgress(297.0f);
    frames(3);
    EXPECT_FALSE(c.levelcompletecheck);
    EXPECT_EQ(running("timeoverpanel"), 0);
}

TEST_F(RideUpdate, SpeedBandsAdvanceTheCourse) {
    struct Case {
        float speed;
        float perFrame;  // in frame durations
    };
    // The bands leave out their end points and have gaps between them: speeds such as 59, 80 and
    // 120 do not move the course at all. At 95 the rate is 3, so one frame adds 3/60 = 0.05.
    const std::vector<Case> cases = {
        {38, 0},   {38.5f, 1}, {58.9f, 1}, {59, 0},   {60, 0},   {65, 2},   {69.9f, 2}, {70, 0},
        {80, 0},   {90, 0},    {95, 3},    {100, 0},  {120, 0},  {130, 0},  {131, 4},   {299, 4},
        {300, 0},  {-50, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.speed);
        loadRide();
        setProgress(100.0f);
        C::speed = k.speed;
        frames(1);
        // The slider holds floats near 100, where such a small step cannot be represented exactly,
        // hence the tolerance.
        EXPECT_NEAR(progress() - 100.0f, k.perFrame * kFrame, 1e-4);
    }
}

TEST_F(RideUpdate, DensityTableEdges) {
    struct Case {
        float density;
        float period;  // from 3 when outside the table
        bool notice;
    };
    // Denser traffic means a shorter period. The lower edge of each row belongs to it: 50, 30, 10
    // and 0 take 0.5, 5, 6 and 8. Only the 0.5 rows show the notice.
    const std::vector<Case> cases = {
        {100, 0.5f, true}, {95, 0.5f, true}, {90, 0.5f, true},  {89.9f, 0.5f, true}, {70, 0.5f, true},
        {50, 0.5f, true},  {49.9f, 5, false}, {30, 5, false},    {29.9f, 6, false},   {20, 6, false},
        {10, 6, false},    {9.9f, 8, false},  {0, 8, false},     {-0.1f, 3, false},   {100.1f, 3, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.density);
        C::trafficdensity = k.density;
        // A value that is not in the table, so a density outside 0 to 100 is seen to leave the
        // period unchanged.
        C::trafficdensit = 3.0f;
        GamePlayController& c = loadRide();
        EXPECT_EQ(C::trafficdensit, k.period);  // worked out at set-up already
        EXPECT_FALSE(active(c.menues[game::kHeavyTrafficNotice]));
        EXPECT_FALSE(c.densitychecked);
        frames(1);
        EXPECT_EQ(C::trafficdensit, k.period);
        EXPECT_EQ(active(c.menues[game::kHeavyTrafficNotice]), k.notice);
        EXPECT_TRUE(c.densitychecked);
    }
}

TEST_F(RideUpdate, DensityStepRunsOncePerRide) {
    C::trafficdensity = 20.0f;
    GamePlayController& c = loadRide();
    frames(1);
    // Would give a period of 0.5 and show the notice if the step ran again, but densitychecked was
    // set on the first frame.
    C::trafficdensity = 80.0f;
    frames(5);
    EXPECT_EQ(C::trafficdensit, 6.0f);
    EXPECT_FALSE(active(c.menues[game::kHeavyTrafficNotice]));
}

TEST_F(RideUpdate, DistanceFormulaAndItsLabels) {
    struct Case {
        float z;
        float distance;
        const char* label;
    };
    // Distance is (z + 1104.015) / 300, rounded to a whole number. -1254.015 gives -0.5 and must
    // read "0" without a minus sign, and positions further back stay negative rather than stopping
    // at zero.
    const std::vector<Case> cases = {
        {-1104.015f, 0, "0"}, {10895.985f, 40, "40"}, {-1000.0f, 0, "0"}, {-900.0f, 1, "1"},
        {-954.015f, 0, "0"},  // 0.5 rounds to even
        {-654.015f, 2, "2"},  // 1.5
        {-354.015f, 2, "2"},  // 2.5
        {-1254.015f, 0, "0"}, {-5000.0f, -13, "-13"}, {2000000.0f, 6670, "6670"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.z);
        GamePlayController& c = loadRide();
        bikeAt(k.z);
        frames(1);
        EXPECT_EQ(C::distanceTravelled, k.distance);
        EXPECT_EQ(c.distanceText->text(), "0 KM");  // the labels show the previous frame
        frames(1);
        // One figure in the missions' unit on the ride and the result panel alike.
        EXPECT_EQ(c.distanceText->text(), std::string(k.label) + " KM");
        EXPECT_EQ(c.displayDistance->text(), std::string(k.label) + " KM");
        EXPECT_EQ(c.totaldistance->text(), std::string(k.label) + " KM");
    }
}

TEST_F(RideUpdate, SpeedCapsRiseWithDistanceAndNeverFall) {
    struct Step {
        float distance;
        int carmaxspeed;
        int carmaxsp;
    };
    struct Case {
        const char* name;
        int ownSpeed, ownShown;  // the bike's own caps on the throttle
        std::vector<Step> steps;
    };
    // The rows start above 10, 40 and 60, so 40 still gives 8 and 170 while 41 gives 10 and 200.
    // Each cap is raised on its own to the larger of its current and row values: a bike with 13
    // and 190 keeps its 13 but goes up to 200. The steps share one ride, so the last one, back at
    // 20, shows that nothing is lowered.
    const std::vector<Case> cases = {
        {"the throttle's defaults", 6, 150,
         {{10, 6, 150}, {11, 8, 170}, {39, 8, 170}, {40, 8, 170}, {41, 10, 200}, {60, 10, 200},
          {61, 12, 250}, {209, 12, 250}, {210, 12, 250}, {500, 12, 250}, {20, 12, 250}}},
        {"a bike with caps above the first rows", 13, 190,
         {{11, 13, 190}, {41, 13, 200}, {61, 13, 250}, {20, 13, 250}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        loadRide();
        game::carcontroller& throttle = *parts().throttle;
        throttle.carmaxspeed = k.ownSpeed;
        throttle.carmaxsp = k.ownShown;
        for (const Step& s : k.steps) {
            SCOPED_TRACE(s.distance);
            bikeAt(zForDistance(s.distance));
            frames(1);
            EXPECT_EQ(C::distanceTravelled, s.distance);
            EXPECT_EQ(throttle.carmaxspeed, s.carmaxspeed);
            EXPECT_EQ(throttle.carmaxsp, s.carmaxsp);
        }
    }
}

TEST_F(RideUpdate, HeadsUpDisplay) {
    GamePlayController& c = loadRide();
    // Stops the repeating score call, which could otherwise change the 120 before the label is
    // checked.
    c.cancelInvoke("scores");
    c.score = 120;
    c.oposite = 4;
    C::above100 = 2;
    C::numCloseCALL = 9;
    C::speed = 40.5f;
    frames(1);
    EXPECT_EQ(c.totalscore->text(), "120");
    EXPECT_EQ(c.oppDir->text(), "4");
    EXPECT_EQ(c.above100km->text(), "2");
    EXPECT_EQ(c.closecall->text(), "9");
    // Whole km/h, the fraction dropped: the general float format showed "150.5751KM".
    EXPECT_EQ(c.SpeedText->text(), "40 KM/H");
    // The fraction is cut off, not rounded, so 89.97 shows 89. Negative speeds show 0.
    for (auto [value, shown] : {std::pair{150.5751f, "150 KM/H"}, std::pair{89.97496f, "89 KM/H"},
                                std::pair{12.0f, "12 KM/H"}, std::pair{1.0f / 3.0f, "0 KM/H"},
                                std::pair{-3.0f, "0 KM/H"}}) {
        C::speed = value;
        frames(1);
        EXPECT_EQ(c.SpeedText->text(), shown) << value;
    }
}

TEST_F(RideUpdate, BrakeHintStaysHiddenOnceTheHintsWereSeen) {
    for (int hint : {0, 1}) {
        SCOPED_TRACE(hint);
        store().setInt("hint", hint);
        GamePlayController& c = loadRide();
        frames(1);
        EXPECT_EQ(active(c.menues[game::kBrakeHint]), hint == 0);
    }
}

TEST_F(RideUpdate, CloseCallBonusShowsAddsAndHides) {
    GamePlayController& c = loadRide();
    c.cancelInvoke("scores");
    C::closecal = 50;
    // The flag asks for one bonus. The update adds closecal to the score and clears the flag,
    // which is why the five frames further down add nothing.
    C::closeCll = true;
    frames(1);
    EXPECT_TRUE(active(c.closeCalltext));
    EXPECT_EQ(c.closeCalltext->getComponent<engine::TextMesh>()->text, "+50");
    EXPECT_EQ(c.score, 50);
    EXPECT_FALSE(C::closeCll);
    frames(5);
    EXPECT_EQ(c.score, 50);  // one bonus per close call
    seconds(1.0);
    EXPECT_FALSE(active(c.closeCalltext));
}

TEST_F(RideUpdate, CountdownTicksOnlyInTimeTrials) {
    for (int flags = 0; flags < 3; ++flags) {
        SCOPED_TRACE(flags);
        C::timetrail100 = flags == 1;
        C::timetrail100two = flags == 2;
        GamePlayController& c = loadRide([](GamePlayController& g) { g.timerCount = 20; });
        frames(1);  // the first tick comes at once
        seconds(2.0);
        // Ticks at 0, 1 and 2 s take 20 to 17. Either flag is enough to start them; with neither,
        // the count stays at 20 and the label is empty.
        EXPECT_EQ(c.timerCount, flags == 0 ? 20 : 17);
        EXPECT_EQ(c.TIMERtxt->text(), flags == 0 ? "" : "17 s");
    }
}

TEST_F(RideUpdate, TimeTrialRunsOutAtTwoSeconds) {
    C::timetrail100 = true;
    GamePlayController& c = loadRide([](GamePlayController& g) { g.timerCount = 5; });
    engine::AudioSource& source = playingSource();
    frames(1);
    EXPECT_EQ(c.timerCount, 4);
    EXPECT_EQ(c.TIMERtxt->text(), "4 s");
    // The count goes 4, 3, 2, and the ride fails at 2 rather than at zero.
    ASSERT_TRUE(runUntil([&] { return c.level_fail; }));
    EXPECT_EQ(c.timerCount, 2);
    EXPECT_NEAR(gameTime(), 2.0 + kFrame, 1e-6);  // ticks at 0, 1 and 2 s; the next update ends it
    EXPECT_TRUE(c.timercheck);
    EXPECT_FALSE(c.nextlevel->interactable);
    EXPECT_EQ(running("timeoverpanel"), 1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(RideUpdate, CrashOutsideTheLevelsStartsTheCrashPanel) {
    C::single = true;
    GamePlayController& c = loadRide();
    // The flag stays set after the crash, so the update itself must make sure that the panel and
    // the vibration happen only once.
    parts().bike->gameover = true;
    frames(1);
    EXPECT_EQ(running("OVERPANEL"), 1);
    EXPECT_EQ(running("timeoverpanel"), 0);
    EXPECT_TRUE(active(c.menues[game::kCrashNotice]));
    EXPECT_FALSE(c.level_fail);
    EXPECT_TRUE(c.nextlevel->interactable);
    frames(30);
    EXPECT_EQ(running("OVERPANEL"), 1);  // once, although the flag stays set
    EXPECT_EQ(deviceCalls().vibrations, 1);
}

TEST_F(RideUpdate, CrashInALevelFailsIt) {
    GamePlayController& c = levelRide(3);
    engine::AudioSource& source = playingSource();
    parts().bike->gameover = true;
    frames(1);
    EXPECT_TRUE(c.level_fail);
    EXPECT_TRUE(c.timercheck);
    // Marks the failure as a crash. The rest of the ending, including timeoverpanel, is the same
    // as for running out of time.
    EXPECT_TRUE(c.carcrashedtext);
    EXPECT_FALSE(c.nextlevel->interactable);
    EXPECT_EQ(running("timeoverpanel"), 1);
    EXPECT_EQ(running("OVERPANEL"), 0);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(RideUpdate, ARideEndsOnce) {
    // Time-out and crash in the same frame: the time-out comes first in the update.
    C::timetrail100 = true;
    // 2 s is already low enough to time out, so both endings are due on the same frame.
    loadRide([](GamePlayController& g) { g.timerCount = 2; });
    parts().bike->gameover = true;
    frames(1);
    EXPECT_EQ(running("timeoverpanel"), 1);
    EXPECT_EQ(running("OVERPANEL"), 0);

    // Level complete, then a crash and the countdown running out.
    GamePlayController& level = levelRide(12);
    level.timerCount = 3;
    setProgress(297.0f);
    frames(1);
    ASSERT_TRUE(level.levelcompletecheck);
    parts().bike->gameover = true;
    // Either this count or the crash would fail a ride still in progress. The single timeoverpanel
    // checked below is the one that completion started.
    level.timerCount = 1;
    frames(10);
    EXPECT_FALSE(level.level_fail);
    EXPECT_FALSE(level.carcrashedtext);
    EXPECT_FALSE(level.timercheck);
    EXPECT_TRUE(level.nextlevel->interactable);
    EXPECT_EQ(running("timeoverpanel"), 1);
}

}  // namespace
}  // namespace ride_test
