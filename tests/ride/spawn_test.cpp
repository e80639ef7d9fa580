// Traffic, coins, pickups and trees ahead of the bike; the score tick and the
// oncoming counter.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/physics/collider.hpp"
#include "ride/ride_fixture.hpp"

namespace ride_test {
namespace {

using C = GamePlayController;

// Checks what GamePlayController puts on and beside the road, where, and under which static flags.
// Most tests set the flags, load a ride with quietRide(), place the bike, then call a spawner
// inside spawned(), which hands back just the objects that call added. Two fields carry state from
// one spawner call to the next: lastRandom, the last template number, and lastpos, the last
// oncoming z, so tests preset them where they would change the outcome. The score, counter and
// OnGameStart tests use loadRide() instead and let game time run.
class RideSpawning : public RideFixture {
protected:
    // A ride whose timers never fire: the spawners are called by hand.
    GamePlayController& quietRide() {
        GamePlayController& c = loadRide();
        // Has to follow loadRide(), which leaves repeating calls scheduled; one of them firing in
        // mid-test could add objects or use up random draws.
        c.cancelInvoke();
        return c;
    }

    // New objects with `tag` made by `spawn`.
    std::vector<engine::GameObject*> spawned(const char* tag, const std::function<void()>& spawn) {
        // The difference is taken by pointer against this earlier list, so objects from previous
        // calls may stay in the scene. The result keeps the order of tagged(), which the tree test
        // uses to match trees to rows.
        const auto before = tagged(tag);
        spawn();
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* o : tagged(tag)) {
            if (std::find(before.begin(), before.end(), o) == before.end()) out.push_back(o);
        }
        return out;
    }
};

// Calls all four spawners under each set of flags and expects one car or none from each. Density
// alone can switch on the one-way spawner: 61 does, 60 does not. The last row shows that flags add
// up, since twoway with density 80 enables three spawners at once.
TEST_F(RideSpawning, EachSpawnerActsOnlyUnderItsFlags) {
    struct Case {
        const char* name;
        std::function<void()> flags;
        bool oneWay, freeRide, rightSide, oncoming;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, false, false, false, false},
        {"single", [] { C::single = true; }, true, false, false, false},
        {"timetrail100", [] { C::timetrail100 = true; }, true, false, false, false},
        {"policemode", [] { C::policemode = true; }, true, false, false, false},
        {"density 61", [] { C::trafficdensity = 61.0f; }, true, false, false, false},
        {"density 60", [] { C::trafficdensity = 60.0f; }, false, false, false, false},
        {"timetrail", [] { C::timetrail = true; }, false, true, false, false},
        {"twoway", [] { C::twoway = true; }, false, false, true, true},
        {"timetrail100two", [] { C::timetrail100two = true; }, false, false, true, true},
        {"timetrailtwo", [] { C::timetrailtwo = true; }, false, false, true, true},
        {"twoway at density 80", [] { C::twoway = true; C::trafficdensity = 80.0f; }, true, false, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The flags are static and outlive a ride, so without this reset a row would also run
        // under the flags of the rows before it.
        resetRideState();
        k.flags();
        GamePlayController& c = quietRide();
        const std::vector<std::pair<void (GamePlayController::*)(), bool>> spawners = {
            {&GamePlayController::generateTrafficBIKEs, k.oneWay},
            {&GamePlayController::generateTrafficBIKEsfreemode, k.freeRide},
            {&GamePlayController::rightsidetraffic, k.rightSide},
            {&GamePlayController::generateTraffic200, k.oncoming},
        };
        for (std::size_t i = 0; i < spawners.size(); ++i) {
            c.lastRandom = 0;  // never drawn: no redraw
            const auto made = spawned("trafficCar", [&] { (c.*spawners[i].first)(); });
            EXPECT_EQ(made.size(), spawners[i].second ? 1u : 0u) << "spawner " << i;
        }
    }
}

// Repeats each same-direction spawner until its random choices have all turned up, then compares
// the sets seen with the full ranges. With 18 templates and at most four lanes, 400 even draws
// make a missing value practically impossible.
TEST_F(RideSpawning, LanesTemplatesAndDistanceAhead) {
    struct Case {
        const char* name;
        void (GamePlayController::*spawn)();
        std::set<float> lanes;
        int topTemplate;
    };
    const std::vector<Case> cases = {
        {"one-way", &GamePlayController::generateTrafficBIKEs, {kLanes[0], kLanes[1], kLanes[2], kLanes[3]}, 18},
        {"free ride", &GamePlayController::generateTrafficBIKEsfreemode, {kLanes[0], kLanes[1], kLanes[2], kLanes[3]}, 18},
        {"right side", &GamePlayController::rightsidetraffic, {kLanes[2], kLanes[3]}, 18},
    };
    // One flag for each spawner in the table: single for the one-way, timetrail for the free ride,
    // twoway for the right side. Together they let the loop run all three without changing flags.
    C::single = true;
    C::timetrail = true;
    C::twoway = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GamePlayController& c = quietRide();
        bikeAt(1000.0f);
        std::set<float> lanes;
        std::set<int> templates;
        for (int i = 0; i < 400; ++i) {
            // Templates are numbered from 1, so 0 matches no draw and the repeat rule cannot skip
            // a call.
            c.lastRandom = 0;
            for (engine::GameObject* car : spawned("trafficCar", [&] { (c.*k.spawn)(); })) {
                const engine::Vec3 p = car->transform().position();
                lanes.insert(p.x);
                EXPECT_EQ(p.y, 0.0f);
                // 530 ahead of the bike, which stands at 1000.
                EXPECT_EQ(p.z, 1530.0f);
                EXPECT_NEAR(car->transform().eulerAngles().y, kTemplateYaw, 1e-3);
                // Names are \"car\" plus the template number, so dropping three characters turns
                // \"car12\" into 12.
                const int t = std::stoi(car->name().substr(3));
                templates.insert(t);
                EXPECT_EQ(c.lastRandom, t);
            }
        }
        EXPECT_EQ(lanes, k.lanes);
        EXPECT_EQ(*templates.begin(), 1);
        EXPECT_EQ(*templates.rbegin(), k.topTemplate);
        // Lowest 1, highest 18 and 18 different numbers together prove that no template in between
        // was missed.
        EXPECT_EQ(templates.size(), 18u);
    }
}

// The oncoming z is the absolute value of bike z plus 1700, 1800 or 1900. From 1000 that gives
// 2700, 2800 and 2900; from -2500 the sums are -800, -700 and -600, so the cars land at 800, 700
// and 600. Only the two lanes on the other side and templates 1 to 10 are used.
TEST_F(RideSpawning, OncomingTrafficFacesTheBikeAtAnAbsoluteDistance) {
    C::twoway = true;
    GamePlayController& c = quietRide();
    for (float bikeZ : {1000.0f, -2500.0f}) {
        SCOPED_TRACE(bikeZ);
        bikeAt(bikeZ);
        std::set<float> lanes;
        std::set<float> zs;
        std::set<int> templates;
        for (int i = 0; i < 300; ++i) {
            c.lastRandom = 0;
            // An absolute value is never negative, so -1 cannot equal the new z and the same-z
            // rule tested further down stays out of play.
            c.lastpos = -1.0f;
            for (engine::GameObject* car : spawned("trafficCar", [&] { c.generateTraffic200(); })) {
                const engine::Vec3 p = car->transform().position();
                lanes.insert(p.x);
                zs.insert(p.z);
                EXPECT_EQ(c.lastpos, p.z);
                EXPECT_NEAR(car->transform().eulerAngles().y, 180.0f, 1e-3);
                templates.insert(std::stoi(car->name().substr(3)));
            }
        }
        EXPECT_EQ(lanes, (std::set<float>{kLanes[0], kLanes[1]}));
        const std::set<float> expected = {std::fabs(bikeZ + 1700.0f), std::fabs(bikeZ + 1800.0f),
                                          std::fabs(bikeZ + 1900.0f)};
        EXPECT_EQ(zs, expected);
        EXPECT_EQ(*templates.begin(), 1);
        EXPECT_EQ(*templates.rbegin(), 10);
    }
}

// A draw that gives the same z as lastpos still makes a car, but neither moves nor turns it, so it
// keeps the place and yaw of its template. Here 1000 + 18 * 100 = 2800 equals the preset lastpos.
TEST_F(RideSpawning, OncomingAtTheSameZAsTheLastStaysWhereItsTemplatePutIt) {
    C::twoway = true;
    GamePlayController& c = quietRide();
    bikeAt(1000.0f);
    c.lastRandom = 0;
    c.lastpos = 2800.0f;  // k = 18 gives the same z
    // Each entry is low, high and wanted value, in the order the spawner draws: any template
    // first, then k = 18. A redraw would shift this order, which is why lastRandom is 0.
    engine().random().reseed(seedFor({{1, 10, kAny}, {17, 19, 18}}));
    const auto made = spawned("trafficCar", [&] { c.generateTraffic200(); });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->transform().position(), kTemplatePlace);
    EXPECT_NEAR(made[0]->transform().eulerAngles().y, kTemplateYaw, 1e-3);
    EXPECT_EQ(c.lastpos, 2800.0f);
}

TEST_F(RideSpawning, LastTemplateIsRedrawnOnceThenTheCallIsSkipped) {
    struct Case {
        int first;
        int second;
        int made;  // 0: nothing
    };
    // With 5 as the last template: 5 then 5 makes nothing, 5 then 7 makes car7, and 9 is accepted
    // at once. In the last row the second draw is no template redraw, so its value does not
    // matter.
    const std::vector<Case> cases = {{5, 5, 0}, {5, 7, 7}, {9, kAny, 9}};
    C::single = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.first) + " then " + std::to_string(k.second));
        GamePlayController& c = quietRide();
        c.lastRandom = 5;
        engine().random().reseed(seedFor({{1, 18, k.first}, {1, 18, k.second}}));
        const auto made = spawned("trafficCar", [&] { c.generateTrafficBIKEs(); });
        if (k.made == 0) {
            EXPECT_TRUE(made.empty());
            // A skipped call leaves lastRandom alone, so 5 stays barred for the next call too.
            EXPECT_EQ(c.lastRandom, 5);
        } else {
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0]->name(), "car" + std::to_string(k.made));
            EXPECT_EQ(c.lastRandom, k.made);
        }
    }
}

// lastRandom is one field for both directions: a template just used by the one-way spawner also
// counts as a repeat for the oncoming one, although that draws from 1 to 10 instead of 1 to 18.
TEST_F(RideSpawning, SpawnersShareTheLastTemplate) {
    C::single = true;
    C::twoway = true;
    GamePlayController& c = quietRide();
    c.lastRandom = 0;
    engine().random().reseed(seedFor({{1, 18, 4}}));
    c.generateTrafficBIKEs();
    ASSERT_EQ(c.lastRandom, 4);
    // The oncoming spawner draws 4, redraws 4: nothing.
    engine().random().reseed(seedFor({{1, 10, 4}, {1, 10, 4}}));
    EXPECT_TRUE(spawned("trafficCar", [&] { c.generateTraffic200(); }).empty());
}

// A blocked spot suppresses the car but nothing else: the template and z are still remembered and
// the lane is still drawn. The random sequence therefore does not depend on what happens to stand
// on the road.
TEST_F(RideSpawning, ASpotThatHoldsAVehicleGetsNoNewOneAndTheDrawsStayInStep) {
    struct Case {
        const char* name;
        void (GamePlayController::*spawn)();
        std::vector<Draw> draws;  // template, [k,] lane
        engine::Vec3 spot;
        engine::Vec3 blockerOffset;
        bool trigger;
        bool made;
    };
    const engine::Vec3 oneWaySpot{kLanes[1], 0.0f, 1530.0f};
    // k = 18 in the draws gives 1000 + 18 * 100 = 2800.
    const engine::Vec3 oncomingSpot{kLanes[0], 0.0f, 2800.0f};
    const std::vector<Case> cases = {
        {"one-way, a car on the spot", &GamePlayController::generateTrafficBIKEs, {{1, 18, 3}, {0, 3, 1}},
         oneWaySpot, {0.0f, 0.0f, 0.0f}, false, false},
        {"one-way, a car overlapping the front", &GamePlayController::generateTrafficBIKEs, {{1, 18, 3}, {0, 3, 1}},
         oneWaySpot, {0.0f, 0.0f, 14.0f}, false, false},
        {"one-way, a car just clear ahead", &GamePlayController::generateTrafficBIKEs, {{1, 18, 3}, {0, 3, 1}},
         oneWaySpot, {0.0f, 0.0f, 15.0f}, false, true},
        {"one-way, a car in the next lane", &GamePlayController::generateTrafficBIKEs, {{1, 18, 3}, {0, 3, 1}},
         oneWaySpot, {kLanes[2] - kLanes[1], 0.0f, 0.0f}, false, true},
        {"one-way, only a trigger volume there", &GamePlayController::generateTrafficBIKEs, {{1, 18, 3}, {0, 3, 1}},
         oneWaySpot, {0.0f, 0.0f, 0.0f}, true, true},
        {"right side, a car on the spot", &GamePlayController::rightsidetraffic, {{1, 18, 3}, {2, 3, 3}},
         {kLanes[3], 0.0f, 1530.0f}, {0.0f, 0.0f, -3.0f}, false, false},
        {"oncoming, a car on the spot", &GamePlayController::generateTraffic200, {{1, 10, 3}, {17, 19, 18}, {0, 1, 0}},
         oncomingSpot, {0.0f, 0.0f, 5.0f}, false, false},
        {"oncoming, the spot is free", &GamePlayController::generateTraffic200, {{1, 10, 3}, {17, 19, 18}, {0, 1, 0}},
         oncomingSpot, {0.0f, 0.0f, 40.0f}, false, true},
    };
    C::single = true;
    C::twoway = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Loading anew also clears the road: a blocker left from the first row would stop the car
        // that the third row expects.
        GamePlayController& c = quietRide();
        // Full sizes, centred on the spot, so 20 long reaches 10 ahead. The blocker is 9 long: at
        // offset 14 its rear is at 9.5 and overlaps, at offset 15 it is at 10.5 and clears.
        // Changing these numbers moves the edges that the rows test.
        c.trafficClearance = {5.5f, 6.0f, 20.0f};
        bikeAt(1000.0f);
        c.lastRandom = 0;
        c.lastpos = -1.0f;
        // A car 4.5 wide and 9 long, its box resting on the road.
        engine::GameObject& blocker = scene().createObject("blocker");
        // The blocker carries the tag being counted, but it exists before spawned() takes its list
        // and so is not reported as new.
        blocker.setTag("trafficCar");
        auto& box = blocker.addComponent<engine::BoxCollider>();
        box.setSize({4.5f, 3.5f, 9.0f});
        box.setCenter({0.0f, 1.75f, 0.0f});
        box.setTrigger(k.trigger);
        blocker.transform().setPosition(k.spot + k.blockerOffset);

        const std::uint64_t seed = seedFor(std::span<const Draw>(k.draws));
        engine().random().reseed(seed);
        const auto made = spawned("trafficCar", [&] { (c.*k.spawn)(); });
        ASSERT_EQ(made.size(), k.made ? 1u : 0u);
        if (k.made) {
            EXPECT_EQ(made[0]->transform().position(), k.spot);
        }
        // Holds for blocked rows as well: the template counts as used even when no car was made.
        EXPECT_EQ(c.lastRandom, 3);
        if (k.spawn == &GamePlayController::generateTraffic200) {
            EXPECT_EQ(c.lastpos, k.spot.z);
        }

        // The source is where the same draws leave it, spawned or not.
        engine::Random expected(seed);
        // Replays the same limits on a second source and drops the results. If a blocked spawner
        // returned before drawing its lane, the next raw values would differ.
        for (const Draw& d : k.draws) expected.range(d.low, d.high);
        EXPECT_EQ(engine().random().next(), expected.next());
    }
}

TEST_F(RideSpawning, ScoreTickCountsShowsAndStoresTheScore) {
    GamePlayController& c = loadRide();
    EXPECT_EQ(c.score, 0);
    frames(1);  // the tick's first call is due at once
    EXPECT_EQ(c.score, 1);
    EXPECT_EQ(parts().socLabel->text(), "1");
    EXPECT_EQ(store().getInt("finalscore", 0), 1);
    // The first call came at 0 s; those at 0.8, 1.6, 2.4, 3.2 and 4.0 s add five more, which makes
    // 6.
    seconds(4.0);  // 0.8 s each
    EXPECT_EQ(c.score, 6);
    EXPECT_EQ(parts().socLabel->text(), "6");
    EXPECT_EQ(store().getInt("finalscore", 0), 6);
}

// Starting from 3, the two-way ride counts once within the first 1.01 s and just once more in the
// following 40 s. The one-way ride runs equally long and has to stay at 3.
TEST_F(RideSpawning, OncomingCounterCountsOnlyOnTheTwoWayRoad) {
    for (bool twoway : {false, true}) {
        SCOPED_TRACE(twoway);
        C::twoway = twoway;
        GamePlayController& c = loadRide([](GamePlayController& g) { g.oposite = 3; });
        seconds(1.01);
        EXPECT_EQ(c.oposite, twoway ? 4 : 3);
        seconds(40.0);
        EXPECT_EQ(c.oposite, twoway ? 5 : 3);
        EXPECT_EQ(c.oppDir->text(), twoway ? "5" : "3");
    }
}

TEST_F(RideSpawning, CoinsAndPickupsLandWithinTheirRanges) {
    GamePlayController& c = quietRide();
    bikeAt(500.0f);
    std::set<int> coinXs;
    std::set<std::string> coinKinds;
    std::set<int> pickupXs;
    std::set<float> pickupZs;
    std::set<std::string> pickupKinds;
    for (int i = 0; i < 400; ++i) {
        for (engine::GameObject* o : spawned("coins", [&] { c.generateCoins(); })) {
            const engine::Vec3 p = o->transform().position();
            coinXs.insert(static_cast<int>(p.x));
            // The cast above cuts off fractions, so this check is what proves that coins sit on
            // whole x values.
            EXPECT_EQ(p.x, std::floor(p.x));
            EXPECT_EQ(p.y, 3.0f);
            EXPECT_EQ(p.z, 680.0f);
            coinKinds.insert(o->name());
        }
        for (engine::GameObject* o : spawned("pickup", [&] { c.generatePowerups(); })) {
            const engine::Vec3 p = o->transform().position();
            pickupXs.insert(static_cast<int>(p.x));
            EXPECT_EQ(p.y, 5.0f);
            pickupZs.insert(p.z);
            pickupKinds.insert(o->name());
        }
    }
    EXPECT_EQ(*coinXs.begin(), -8);
    EXPECT_EQ(*coinXs.rbegin(), 5);
    // From -8 to 5 inclusive is 14 whole numbers, so both ends and each value between them
    // occurred.
    EXPECT_EQ(coinXs.size(), 14u);
    EXPECT_EQ(coinKinds, (std::set<std::string>{"coins0", "coins1"}));
    EXPECT_EQ(*pickupXs.begin(), -5);
    EXPECT_EQ(*pickupXs.rbegin(), 4);
    EXPECT_EQ(pickupXs.size(), 10u);
    std::set<float> expectedZs;
    // Nine distances in steps of 10, from 910 to 990, which is 410 to 490 ahead of the bike at
    // 500.
    for (int k = 1; k <= 9; ++k) expectedZs.insert(900.0f + 10.0f * static_cast<float>(k));
    EXPECT_EQ(pickupZs, expectedZs);
    EXPECT_EQ(pickupKinds, (std::set<std::string>{"pickup0", "pickup1"}));
}

TEST_F(RideSpawning, TreesFourAtATimeBesideTheRoad) {
    GamePlayController& c = quietRide();
    bikeAt(100.0f);
    struct Row {
        int xLow, xHigh;
        float z;
        std::set<int> xs;
    };
    // One row for each tree of a call, in the order they are made: two on the negative side, two
    // on the positive. The last row reaches x = 50 and so has ten possible places, the others
    // five.
    std::vector<Row> rows = {{-45, -41, 880.0f, {}}, {-45, -41, 1330.0f, {}}, {41, 45, 920.0f, {}}, {41, 50, 1420.0f, {}}};
    std::set<int> turns;
    std::set<std::string> kinds;
    for (int i = 0; i < 300; ++i) {
        const auto made = spawned("tree", [&] { c.generateSideTress(); });
        ASSERT_EQ(made.size(), 4u);
        for (std::size_t j = 0; j < 4; ++j) {
            const engine::Vec3 p = made[j]->transform().position();
            EXPECT_EQ(p.z, rows[j].z);
            EXPECT_EQ(p.y, 0.0f);
            rows[j].xs.insert(static_cast<int>(p.x));
            // The template's 45 degrees plus 10 m.
            const float yaw = made[j]->transform().eulerAngles().y;
            // Adding 360 before the remainder keeps the turn from going negative: a yaw of 35
            // against the template's 45 gives 350, which is m = 35.
            const float turn = std::fmod(yaw - kTemplateYaw + 360.0f, 360.0f);
            EXPECT_NEAR(turn / 10.0f, std::round(turn / 10.0f), 1e-3);
            // A turn of nearly 360, left by float rounding, would count as 36; the remainder folds
            // it back to 0 so that at most 36 values are possible.
            turns.insert(static_cast<int>(std::lround(turn / 10.0f)) % 36);
            kinds.insert(made[j]->name());
        }
    }
    for (const Row& r : rows) {
        EXPECT_EQ(*r.xs.begin(), r.xLow);
        EXPECT_EQ(*r.xs.rbegin(), r.xHigh);
        EXPECT_EQ(static_cast<int>(r.xs.size()), r.xHigh - r.xLow + 1);
    }
    EXPECT_EQ(turns.size(), 36u);
    EXPECT_EQ(kinds, (std::set<std::string>{"tree0", "tree1"}));
}

TEST_F(RideSpawning, OnGameStartStartsCoinsAtOnceAndPickupsAfterFifteenSeconds) {
    GamePlayController& c = loadRide();
    c.OnGameStart();
    frames(1);
    EXPECT_EQ(tagged("coins").size(), 1u);
    EXPECT_TRUE(tagged("pickup").empty());
    // With the first frame this stops just short of 15 s, after the eighth coin call at 14 s and
    // before the first pickup. The 0.2 s below then crosses 15 s without reaching the next coin
    // call at 16 s.
    seconds(14.9);
    EXPECT_EQ(tagged("coins").size(), 8u);  // 0, 2, …, 14 s
    EXPECT_TRUE(tagged("pickup").empty());
    seconds(0.2);
    EXPECT_EQ(tagged("pickup").size(), 1u);
}

}  // namespace
}  // namespace ride_test
