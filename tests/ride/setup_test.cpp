// Ride set-up: level missions, scenery, bikes, camera views and labels, the
// ride state reset, the weather and the schedule of the ride's timers.

#include <string>
#include <vector>

#include "ride/ride_fixture.hpp"

namespace ride_test {
namespace {

using C = GamePlayController;

// Each test gets a new fixture, but the cases looped over inside a test share the session and the
// store, so a case must set each value it depends on.
class RideSetUp : public RideFixture {};

// In "grass" and "autum" variants 1 and 2 share one set of entries and 3 and 4 another; "desert",
// "snow" and "water" are listed with one entry whatever the variant. The name has to match
// exactly, so "Grass" and unknown names switch nothing on. Variant 0 leaves "grass" with its
// common entry 0 alone.
TEST_F(RideSetUp, SceneryFollowsTheLocationAndTheVariant) {
    struct Case {
        const char* mode;
        int variant;
        std::vector<int> entries;
    };
    const std::vector<Case> cases = {
        {"grass", 1, {0, 4, 6, 7}}, {"grass", 2, {0, 4, 6, 7}}, {"grass", 3, {0, 5, 8, 9}},
        {"grass", 4, {0, 5, 8, 9}}, {"grass", 0, {0}},          {"desert", 1, {1}},
        {"desert", 4, {1}},         {"snow", 2, {2}},           {"autum", 1, {10}},
        {"autum", 2, {10}},         {"autum", 3, {3}},          {"autum", 4, {3}},
        {"autum", 0, {}},           {"water", 3, {4}},          {"", 1, {}},
        {"Grass", 1, {}},           {"lava", 3, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.mode) + " variant " + std::to_string(k.variant));
        C::levelscheck = true;  // a level fixes the variant
        C::randomnumber = k.variant;
        store().setString("mode", k.mode);
        // Each load builds new scenery that is all off, so entries from the case before cannot
        // remain.
        GamePlayController& c = loadRide();
        EXPECT_EQ(activeEntries(c.gameMode), k.entries);
    }
}

TEST_F(RideSetUp, OutsideALevelTheVariantIsDrawnFromOneToThree) {
    store().setString("mode", "grass");
    // Twelve seeds only show that no other set turns up; the seeded load after the loop makes sure
    // that variant 3 really occurs.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        GamePlayController& c = loadRideSeeded(seed);
        const auto on = activeEntries(c.gameMode);
        EXPECT_TRUE((on == std::vector<int>{0, 4, 6, 7}) || (on == std::vector<int>{0, 5, 8, 9})) << "seed " << seed;
    }
    // Variant 3 comes only from a draw of 3 (1 and 2 share their scenery).
    GamePlayController& c = loadRideSeeded(seedFor({{1, 3, 3}}));
    EXPECT_EQ(activeEntries(c.gameMode), (std::vector<int>{0, 5, 8, 9}));
}

// The stored number is not always the index of the bike: 8 rides bike 0, -1 rides bike 7 and 9
// rides bike 8. Bike 0 comes with controls 0 and no jump buttons, the others with controls 1. The
// label depends on both: timetrail100 alone shows it for numbers 0 and 1 but not for 3, -1 or 9,
// while timetrail100two shows it in each listed case.
TEST_F(RideSetUp, BikeTableChoosesBikeControlsAndCountdownLabel) {
    struct Case {
        int carno;
        bool trial;     // timetrail100
        bool trialTwo;  // timetrail100two
        int bike;       // -1: none
        int controls;   // -1: none
        bool jumpHidden;
        bool labelShown;
    };
    const std::vector<Case> cases = {
        {0, false, false, 0, 0, true, false},  {0, true, false, 0, 0, true, true},
        {8, false, true, 0, 0, true, true},    {1, true, false, 1, 1, false, true},
        {2, false, false, 2, 1, false, false}, {3, true, false, 3, 1, false, false},
        {3, false, true, 3, 1, false, true},   {6, true, true, 6, 1, false, true},
        {7, false, true, 7, 1, false, true},   {-1, true, false, 7, 1, false, false},
        {-1, false, true, 7, 1, false, true},  {9, false, false, 8, 1, false, false},
        {9, true, false, 8, 1, false, false},  {42, false, false, -1, -1, false, true},  // unknown: label left as it was
        {-2, true, true, -1, -1, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("carno " + std::to_string(k.carno) + (k.trial ? " trial" : "") + (k.trialTwo ? " two-way trial" : ""));
        C::timetrail100 = k.trial;
        C::timetrail100two = k.trialTwo;
        store().setInt("carno", k.carno);
        GamePlayController& c = loadRide();
        const std::vector<int> none;
        EXPECT_EQ(activeEntries(c.playercar), k.bike < 0 ? none : std::vector<int>{k.bike});
        EXPECT_EQ(activeEntries(c.canvas), k.controls < 0 ? none : std::vector<int>{k.controls});
        // build creates the three jump buttons active, so the full list means that set-up left
        // them alone.
        EXPECT_EQ(activeEntries(c.JUMPBTN), k.jumpHidden ? none : (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(active(parts().countdownLabel), k.labelShown);
    }
}

// The store is new for each test and "carno" is never written here, so the default for a missing
// key decides.
TEST_F(RideSetUp, MissingBikeKeyRidesBikeZero) {
    GamePlayController& c = loadRide();
    EXPECT_EQ(activeEntries(c.playercar), std::vector<int>{0});
    EXPECT_EQ(activeEntries(c.canvas), std::vector<int>{0});
}

// Three levels have an overtaking target, and it must agree with the number in their text: 10, 20
// and 25 for levels 5, 6 and 14.
TEST_F(RideSetUp, LevelMissionTextTargetAndTimeLimit) {
    const std::array<const char*, 15> texts = {
        "Reach Finish In Time", "Reach Finish In Time", "Reach Finish In Time", "Reach Finish In Time",
        "OverTake 10 Cars",     "OverTake 20 Cars",     "Ride 40 KM in 85 sec", "Ride 60KM 150 sec",
        "Reach Finish In Time", "Reach Finish In Time", "Reach Finish In Time", "Reach Finish In Time",
        "Ride 70Km in 150sec",  "OverTake 25 Cars",     "Ride 80Km in 220sec",
    };
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        C::levelsmode = true;
        C::levelnum = level;
        // Gives each level its own limit, so level 7 must start with 37 seconds; a fixed or
        // left-over countdown would not pass.
        C::leveltime = 30 + level;
        // A left-over value, so the 0 expected for levels without a target shows that set-up
        // overwrites it.
        C::level_clos_call = 99;
        GamePlayController& c = loadRide();
        EXPECT_EQ(c.timerCount, 30 + level);
        EXPECT_EQ(activeEntries(c.levels), std::vector<int>{level - 1});
        EXPECT_EQ(c.missionhnts[static_cast<std::size_t>(level - 1)]->text(), texts[static_cast<std::size_t>(level - 1)]);
        const int target = level == 5 ? 10 : level == 6 ? 20 : level == 14 ? 25 : 0;
        EXPECT_EQ(C::level_clos_call, target);
        EXPECT_EQ(c.checkpoint.get(), parts().levelSlider.get());
    }
}

// One below the table, one above it and a negative number. The time limit is still taken over,
// since it does not depend on the table.
TEST_F(RideSetUp, LevelOutsideTheTableActivatesNothing) {
    for (int level : {0, 16, -3}) {
        SCOPED_TRACE(level);
        C::levelsmode = true;
        C::levelnum = level;
        C::leveltime = 50;
        GamePlayController& c = loadRide();
        EXPECT_EQ(c.timerCount, 50);
        EXPECT_TRUE(activeEntries(c.levels).empty());
        for (const auto& hint : c.missionhnts) EXPECT_EQ(hint->text(), "");
        EXPECT_EQ(C::level_clos_call, 0);
    }
}

// With levelsmode off the old level fields must be ignored: the countdown stays 45 and not 70, and
// the target is 0 although level 5 would give 10.
TEST_F(RideSetUp, RideOutsideLevelsKeepsItsEditorCountdownAndSlider) {
    C::levelnum = 5;  // left from an earlier level ride
    C::leveltime = 70;
    GamePlayController& c = loadRide([](GamePlayController& g) { g.timerCount = 45; });
    EXPECT_EQ(c.timerCount, 45);
    EXPECT_TRUE(activeEntries(c.levels).empty());
    EXPECT_EQ(C::level_clos_call, 0);
    EXPECT_EQ(c.checkpoint.get(), parts().editorSlider.get());
}

// Left-over values are planted first, so that the zeros come from set-up. Speed is the exception,
// as it restarts at 40. build never assigns the references compared below, so a match means that
// the controller found the object itself.
TEST_F(RideSetUp, ResetsRideStateAndFindsViewsLabelsBikeAndRain) {
    C::above100 = 4;
    C::closecal = 50;
    C::numCloseCALL = 7;
    C::distanceTravelled = 33.0f;
    C::speed = 120.0f;
    GamePlayController& c = loadRide();
    EXPECT_EQ(C::above100, 0);
    EXPECT_EQ(C::closecal, 0);
    EXPECT_EQ(C::numCloseCALL, 0);
    EXPECT_EQ(C::distanceTravelled, 0.0f);
    EXPECT_EQ(C::speed, 40.0f);

    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(c.camPosition[i].get(), parts().views[i].get());
        // The views are built active, so set-up must have switched them off.
        EXPECT_FALSE(active(parts().views[i]));
    }
    EXPECT_EQ(c.coinsText.get(), parts().socLabel.get());
    EXPECT_EQ(c.distanceText.get(), parts().displaydisLabel.get());
    EXPECT_EQ(c.displayDistance.get(), parts().disLabel.get());
    EXPECT_EQ(c.SpeedText.get(), parts().speLabel.get());
    EXPECT_EQ(c.playerObj.get(), parts().bikeObject.get());
    EXPECT_EQ(c.particles[0].get(), parts().rain.get());
    EXPECT_EQ(c.particles[1].get(), parts().drops.get());
}

// Seven draws share four skies, and only 2 and 3 bring rain, which also puts out the sun and
// changes the ambient colour. Rain and drops are built active, and a dry case expects them off.
TEST_F(RideSetUp, WeatherTable) {
    struct Case {
        int w;
        const char* sky;
        std::vector<int> effects;  // active `particles` entries afterwards
        bool dark;
    };
    const std::vector<Case> cases = {
        {1, "sky0", {3}, false},   {4, "sky0", {3}, false}, {2, "sky1", {0, 1}, true}, {3, "sky1", {0, 1}, true},
        {5, "sky2", {4}, false},   {6, "sky2", {4}, false}, {7, "sky3", {2}, false},
    };
    const engine::Color rainAmbient = engine::colorFromHsv(0.3f, 0.1f, 0.5f);
    for (const Case& k : cases) {
        SCOPED_TRACE("w " + std::to_string(k.w));
        // The render settings belong to the engine and survive a reload, so the ambient colour of
        // a rain case would otherwise show up in the dry case after it.
        look().reset();
        // The scenery variant is drawn first and may be anything; the second draw, from 1 to 7, is
        // the weather.
        GamePlayController& c = loadRideSeeded(seedFor({{1, 3, kAny}, {1, 7, k.w}}));
        EXPECT_EQ(look().skybox.name, k.sky);
        EXPECT_EQ(activeEntries(c.particles), k.effects);
        EXPECT_EQ(parts().sun->intensity, k.dark ? 0.0f : 1.0f);
        if (k.dark) {
            EXPECT_EQ(look().ambientSkyColor, rainAmbient);
        } else {
            EXPECT_EQ(look().ambientSkyColor, (engine::Color{0.5f, 0.5f, 0.5f, 1.0f}));
        }
    }
}

TEST_F(RideSetUp, RevealsTheSceneAfterAFifthOfASecond) {
    GamePlayController& c = loadRide();
    // One frame is 1/60 s, so the reveal must come exactly on the twelfth frame and not before.
    frames(11);  // 0.183 s
    EXPECT_FALSE(active(c.mainCamera[0]));
    EXPECT_TRUE(active(c.menues[game::kLoadingCover]));
    frames(1);  // 0.2 s
    EXPECT_TRUE(active(c.mainCamera[0]));
    EXPECT_FALSE(active(c.menues[game::kLoadingCover]));
}

// Five timers first fire at 1, 2, 3, 2 and 2 seconds, giving 1, then 4, then 5 cars. With a period
// of 0 none of them fires again.
TEST_F(RideSetUp, FreeRideWithPeriodZeroSpawnsOnceAtOneTwoThreeTwoTwoSeconds) {
    C::timetrail = true;
    C::trafficdensit = 0.0f;
    C::trafficdensity = -1.0f;  // outside the density table: the period stays 0
    loadRide();
    frames(59);
    EXPECT_EQ(traffic().size(), 0u);
    frames(1);  // 1 s
    EXPECT_EQ(traffic().size(), 1u);
    frames(59);
    EXPECT_EQ(traffic().size(), 1u);
    frames(1);  // 2 s: three timers
    EXPECT_EQ(traffic().size(), 4u);
    frames(59);
    EXPECT_EQ(traffic().size(), 4u);
    frames(1);  // 3 s
    EXPECT_EQ(traffic().size(), 5u);
    seconds(20.0);
    EXPECT_EQ(traffic().size(), 5u);
    EXPECT_FALSE(ride().isInvoking("generateTrafficBIKEsfreemode"));
}

// Density 40 gives a period of 5 s, which must replace the old 0. First calls fall at 1, 2, 2, 2
// and 3 s and second ones at 6, 7, 7, 7 and 8 s; third ones start at 11 s, so the count at 8.01 s
// is exactly 10.
TEST_F(RideSetUp, FreeRidePeriodComesFromTheDensityChosenForThisRide) {
    C::timetrail = true;
    C::trafficdensit = 0.0f;  // what a first ride of a run would have left
    C::trafficdensity = 40.0f;
    loadRide();
    EXPECT_EQ(C::trafficdensit, 5.0f);
    seconds(3.01);
    EXPECT_EQ(traffic().size(), 5u);
    seconds(5.0);  // 8.01 s: every timer has called again 5 s after its first call
    EXPECT_EQ(traffic().size(), 10u);
    EXPECT_TRUE(ride().isInvoking("generateTrafficBIKEsfreemode"));
}

// Both fields are 0 here, and the period still has to become 8, not stay at 0 as it does for a
// density outside the table.
TEST_F(RideSetUp, FirstRideOfARunAtZeroDensityUsesTheSlowestPeriod) {
    C::trafficdensity = 0.0f;
    C::trafficdensit = 0.0f;
    loadRide();
    EXPECT_EQ(C::trafficdensit, 8.0f);
}

TEST_F(RideSetUp, OneWayTimersStartAtOneThreeFourAndFiveSeconds) {
    C::single = true;
    loadRide();
    // Calls at 1, 3, 5, 7 (period 2), 3, 6 (3), 4, 8 (4) and 5 (4).
    const std::vector<std::pair<double, std::size_t>> expected = {
        {0.99, 0}, {1.01, 1}, {2.99, 1}, {3.01, 3}, {4.01, 4}, {5.01, 6}, {6.01, 7}, {7.01, 8}, {8.01, 9},
    };
    double now = 0.0;
    for (const auto& [at, count] : expected) {
        // Each entry gives a time since the load, so only the difference from the last one is run.
        // The extra hundredth of a second keeps the checks clear of the moment a timer fires: at
        // 5.01 s the calls at 1, 3, 3, 4, 5 and 5 make 6.
        seconds(at - now);
        now = at;
        EXPECT_EQ(traffic().size(), count) << "at " << at << " s";
    }
}

// Timers do not depend on the mode; the spawners test the flags when they are called, so with no
// flag set they run for ten seconds without making a car.
TEST_F(RideSetUp, EveryTimerIsStartedWhateverTheWayOfPlaying) {
    GamePlayController& c = loadRide();
    for (const char* method : {"timermode", "scores", "oppositedirection", "generateTrafficBIKEsfreemode",
                               "generateTrafficBIKEs", "generateTraffic200", "rightsidetraffic", "maincamerwait"}) {
        EXPECT_TRUE(c.isInvoking(method)) << method;
    }
    EXPECT_FALSE(c.isInvoking("generateCoins"));
    EXPECT_FALSE(c.isInvoking("generatePowerups"));
    seconds(10.0);
    EXPECT_TRUE(traffic().empty());  // no flag set: no spawner acts
}

// Checked a hundredth of a second on either side of 2 s, so an earlier or later start fails.
TEST_F(RideSetUp, TwoWayTrafficStartsAtTwoSeconds) {
    C::twoway = true;
    loadRide();
    seconds(1.99);
    EXPECT_EQ(traffic().size(), 0u);
    seconds(0.02);
    EXPECT_EQ(traffic().size(), 2u);  // one oncoming, one right-side
}

}  // namespace
}  // namespace ride_test
