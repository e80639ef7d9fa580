/*
 * Checks what the bike does when it touches or leaves things: close call bonuses, pickups, road
 * removal, the reset command and the crash. Most tests call the bike's trigger and collision
 * handlers directly with colliders placed far away, then step the engine when a delayed effect
 * matters; two near the end ride the bike through real boxes instead. Results are read from the
 * bike's fields, the static ride state, the recorded audio and the captured log. The ride state is
 * shared, so loops that try several modes reset the session before setting flags. The lock on
 * close calls, trigcall, also carries over between handler calls, so tests release it, wait it out
 * or clear it before expecting another bonus.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "bike/player_bike_control.hpp"
#include "cameras/camerhit.hpp"
#include "cameras/smooth.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/random/random.hpp"
#include "save/save_keys.hpp"
#include "testing/bike_rig.hpp"

using game::GamePlayController;
using game::playerBIKEControl;

namespace {

// Stands in for a vehicle's own script and counts how often it is told to stop. The table
// publishes the method under the text "StopCar", so the name there is part of what the crash tests
// rely on.
class StopCarReceiver final : public engine::Behaviour<StopCarReceiver> {
public:
    int calls = 0;
    void StopCar() { ++calls; }
    static constexpr auto methods = engine::MethodTable{
        engine::method("StopCar", &StopCarReceiver::StopCar),
    };
};

// A bike at the origin, the camera rig with its follow, and the two views a crash swaps.
class BikeContacts : public ::testing::Test, public testing_support::RideServicesFixture {
protected:
    BikeContacts() {
        engine::Scene::BuildScope scope(scene());
        engine::GameObject& bikeObject = make("small_truck");
        bikeObject.setTag("Player");
        rb = &bikeObject.addComponent<engine::Rigidbody>();
        // Without gravity the bike stays at its height while the tests step, so position changes
        // come from the bike's own movement.
        rb->setUseGravity(false);
        ownCollider = &bikeObject.addComponent<engine::BoxCollider>();
        bikeObject.addComponent<engine::AudioSource>().playOnAwake = false;
        rig = &make("Cameras");
        follow = &rig->addComponent<game::smooth>();
        crashView = &make("crashview");
        // The crash view starts hidden and the main view shown, so the swap made by a crash is
        // visible as a change in both.
        crashView->setActive(false);
        mainView = &make("mainview");

        bike = &bikeObject.addComponent<playerBIKEControl>();
        // The audio checks compare these clip names. The close call tables below also depend on
        // the order of the three close call clips.
        bike->hitwalls = testing_support::makeClip("wall");
        bike->carDestroysound = testing_support::makeClip("crash");
        bike->closecall = {testing_support::makeClip("cc0"), testing_support::makeClip("cc1"),
                           testing_support::makeClip("cc2")};
        bike->came = crashView;
        bike->camemain = mainView;
    }

    // A box well away from the bike, so only the calls a test makes reach the handlers.
    engine::Collider& volume(const char* name, const char* tag, bool trigger = true,
                             engine::GameObject* parent = nullptr) {
        engine::GameObject& o = make(name, parent);
        o.setTag(tag);
        // Each box gets its own place: the first is set at z = -1000, the second at -1020, the
        // third at -1040. The gap of 20 keeps volumes made in one test apart from each other.
        o.transform().setPosition({0.0f, 0.0f, -1000.0f - 20.0f * static_cast<float>(made_++)});
        auto& box = o.addComponent<engine::BoxCollider>();
        // A trigger box suits the onTrigger handlers; pass false for a solid one to use with the
        // onCollision handlers.
        box.setTrigger(trigger);
        return box;
    }

    engine::Rigidbody* rb = nullptr;
    engine::Collider* ownCollider = nullptr;
    engine::GameObject* rig = nullptr;
    game::smooth* follow = nullptr;
    engine::GameObject* crashView = nullptr;
    engine::GameObject* mainView = nullptr;
    playerBIKEControl* bike = nullptr;

private:
    // Counts the volumes made in the current test and is not reset inside it, so loops that call
    // volume() repeatedly keep getting new places.
    int made_ = 0;
};

// What one draw is expected to give: the name of the clip played and the bonus awarded.
struct CloseCallRow {
    const char* sound;
    int bonus;
};

// Drives the handler with known seeds until each of the three draws has come up. The expected draw
// is worked out beforehand on a separate generator, so the test follows the handler's own choice
// without forcing it.
TEST_F(BikeContacts, CloseCallsDrawTheirBonusAndSoundFromTheTables) {
    struct Table {
        const char* tag;
        std::array<CloseCallRow, 3> rows;  // for draws 1, 2, 3
        bool logs;
    };
    const std::vector<Table> tables{
        {"closecallbody", {{{"cc2", 50}, {"cc0", 10}, {"cc1", 20}}}, true},
        {"truckclosecall", {{{"cc1", 300}, {"cc0", 400}, {"cc2", 200}}}, false},
    };
    for (const Table& table : tables) {
        engine::Collider& v = volume("vehicle", table.tag);
        std::array<bool, 3> seen{};
        for (std::uint64_t seed = 1; seed < 200 && !(seen[0] && seen[1] && seen[2]); ++seed) {
            // A generator built from the seed predicts the first draw of the engine's generator
            // after it is reseeded with the same value. This holds as long as the handler draws
            // the bonus before using random numbers for anything else. If r is 3 for
            // "truckclosecall", row 2 applies: clip cc2 and a bonus of 200.
            const int r = engine::Random(seed).range(1, 3);
            engine().random().reseed(seed);
            // The previous exit left the lock set and the flag raised. Without clearing both, the
            // next exit would give no bonus, and a stale flag could pass for a new one.
            bike->trigcall = false;
            GamePlayController::closeCll = false;
            const int calls = GamePlayController::numCloseCALL;
            const int needed = GamePlayController::level_clos_call;
            // Emptied each time, so exactly one sound may be recorded for this exit.
            audio().clear();
            engine::LogCapture log;

            bike->onTriggerExit(v);

            const CloseCallRow& row = table.rows[static_cast<std::size_t>(r - 1)];
            EXPECT_EQ(GamePlayController::closecal, row.bonus) << table.tag << " r=" << r;
            EXPECT_TRUE(GamePlayController::closeCll);
            EXPECT_EQ(GamePlayController::numCloseCALL, calls + 1);
            EXPECT_EQ(GamePlayController::level_clos_call, needed - 1);
            ASSERT_EQ(audio().played.size(), 1u);
            EXPECT_EQ(audio().played.back().clip, row.sound) << table.tag << " r=" << r;
            EXPECT_TRUE(audio().played.back().oneShot);
            EXPECT_EQ(log.contains("close call"), table.logs);
            EXPECT_TRUE(bike->trigcall);
            seen[static_cast<std::size_t>(r - 1)] = true;
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << table.tag;
    }
    // Each table needs at least three exits to see its three draws, so the counter has been
    // lowered six times or more by now.
    EXPECT_LT(GamePlayController::level_clos_call, 0) << "keeps counting down past the target";
}

// A step is 0.02 s and the lock lasts about half a second from the exit that set it. The car's
// exit at 0.3 s falls inside the lock and must not prolong it: a fresh wait would run to 0.8 s,
// but the bike is free at 0.56 s.
TEST_F(BikeContacts, AnyExitLocksCloseCallsUntilTheFirstResetFires) {
    engine::Collider& kerb = volume("kerb", "Untagged");
    engine::Collider& car = volume("car", "closecallbody");

    bike->onTriggerExit(kerb);
    EXPECT_TRUE(bike->trigcall);
    step(15);  // 0.3 s
    bike->onTriggerExit(car);
    EXPECT_EQ(GamePlayController::numCloseCALL, 0);
    EXPECT_EQ(GamePlayController::closecal, 0);
    EXPECT_FALSE(GamePlayController::closeCll);
    step(9);  // 0.48 s
    EXPECT_TRUE(bike->trigcall);
    step(4);  // 0.56 s: the kerb's reset fired
    EXPECT_FALSE(bike->trigcall);

    // The lock is open again, so the same car now pays. The kerb exit that follows comes while the
    // bike is locked, and it still clears the bonus, though the flag stays raised.
    bike->onTriggerExit(car);
    EXPECT_EQ(GamePlayController::numCloseCALL, 1);
    EXPECT_GT(GamePlayController::closecal, 0);
    // A bonus not yet taken by the ride is lost on the next exit.
    bike->onTriggerExit(kerb);
    EXPECT_EQ(GamePlayController::closecal, 0);
    EXPECT_TRUE(GamePlayController::closeCll);
}

// Unlike the lock set by leaving a trigger, this one is not timed here: no step runs in this test,
// and the end of the contact opens it at once.
TEST_F(BikeContacts, SolidContactLocksCloseCallsUntilItEnds) {
    GamePlayController::single = true;
    engine::Collider& barrier = volume("barrier", "Untagged", false);
    engine::Collider& car = volume("car", "closecallbody");
    engine::Collision hit{barrier, barrier.gameObject(), nullptr, {}};
    engine::LogCapture log;

    bike->onCollisionEnter(hit);
    EXPECT_TRUE(log.contains("free trial trig call true"));
    EXPECT_FALSE(bike->gameover) << "only traffic crashes the bike";
    bike->onTriggerExit(car);
    EXPECT_EQ(GamePlayController::numCloseCALL, 0);

    bike->onCollisionExit(hit);
    EXPECT_TRUE(log.contains("free trial trig call false"));
    EXPECT_FALSE(bike->trigcall);
    bike->onTriggerExit(car);
    EXPECT_EQ(GamePlayController::numCloseCALL, 1);
}

// Two-way mode decides first and delays the removal, whatever the other flags say. Otherwise the
// parent goes at once when single, timetrail and timetrail100 are all set, and stays if one of
// them is missing.
TEST_F(BikeContacts, DestroyVolumesRemoveTheirParentDependingOnTheMode) {
    enum class Removal { Never, AtOnce, AfterThreeSeconds };
    struct Case {
        bool twoway, single, timetrail, timetrail100;
        Removal removal;
        const char* line;
    };
    const std::vector<Case> cases{
        {true, false, false, false, Removal::AfterThreeSeconds, "destroyed now 40 f"},
        {true, true, true, true, Removal::AfterThreeSeconds, "destroyed now 40 f"},
        {false, true, true, true, Removal::AtOnce, "destroyed now"},
        {false, true, true, false, Removal::Never, nullptr},
        {false, true, false, false, Removal::Never, nullptr},
        {false, false, true, true, Removal::Never, nullptr},
        {false, false, false, false, Removal::Never, nullptr},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The session is cleared before the flags are set; in the other order the reset would wipe
        // them.
        game::rideSession = {};
        GamePlayController::twoway = c.twoway;
        GamePlayController::single = c.single;
        GamePlayController::timetrail = c.timetrail;
        GamePlayController::timetrail100 = c.timetrail100;
        engine::GameObject& piece = make("roadpiece");
        // The reference turns false once the object is gone, so it can be tested after the
        // removal, when the plain reference no longer may be used.
        engine::Ref<engine::GameObject> pieceRef(piece);
        engine::Collider& end = volume("end", "destroy", true, &piece);
        engine::LogCapture log;

        bike->onTriggerEnter(end);
        step();
        EXPECT_EQ(static_cast<bool>(pieceRef), c.removal != Removal::AtOnce) << "case " << i;
        // With the step above this makes 146 steps, or 2.92 s, just short of the three-second
        // delay. Ten more reach 3.12 s, just past it.
        step(145);  // 2.92 s
        EXPECT_EQ(static_cast<bool>(pieceRef), c.removal != Removal::AtOnce) << "case " << i;
        step(10);
        EXPECT_EQ(static_cast<bool>(pieceRef), c.removal == Removal::Never) << "case " << i;
        if (c.line) {
            EXPECT_EQ(log.count(c.line), 1u) << "case " << i;
        } else {
            EXPECT_FALSE(log.contains("destroyed now") || log.contains("destroyed now 40 f")) << "case " << i;
        }
        // Pieces that were meant to stay are removed here, so they do not pile up for the next
        // case.
        if (pieceRef) scene().destroy(*pieceRef);
        ++i;
    }
}

// The speed must be the same after the wall as before it, and the bike must still be alive.
TEST_F(BikeContacts, RoadsideWallPlaysItsSoundWithoutSlowingTheBike) {
    bike->carSpeed = 5.0f;
    engine::LogCapture log;
    bike->onTriggerEnter(volume("wall", "roadsidewalls"));
    EXPECT_TRUE(log.contains("hit the wealls"));
    EXPECT_EQ(audio().count("wall"), 1u);
    EXPECT_FLOAT_EQ(bike->carSpeed, 5.0f);
    EXPECT_EQ(bike->currentState, playerBIKEControl::playerLive);
}

// The object's name begins with "Magnet", like the pickup in the next test, but its tag marks it
// as a coin. The tag must win: the coin loses its collider and is not itself removed, as a pickup
// would be.
TEST_F(BikeContacts, CoinLosesItsColliderButStaysAndIsNotAlsoAPickup) {
    for (const char* tag : {"coin", "goldcoin"}) {
        engine::Collider& c = volume("MagnetCoin", tag);
        engine::GameObject& coin = c.gameObject();
        bike->onTriggerEnter(c);
        step();
        EXPECT_EQ(coin.getComponent<engine::Collider>(), nullptr) << tag;
        EXPECT_TRUE(coin.activeSelf());
        EXPECT_FALSE(coin.removalPending()) << tag;
    }
    EXPECT_EQ(GamePlayController::numCloseCALL, 0);
}

// The pickup is untagged, so its name is what identifies it. Beyond the removal, the test checks
// that speed and multiplier are untouched and that no call to end the power is left waiting.
TEST_F(BikeContacts, MagnetPickupIsRemovedAndLeavesTheRideAsItWas) {
    bike->carSpeed = 5.0f;
    engine::Collider& pickup = volume("Magnet_pickup", "Untagged");
    engine::Ref<engine::GameObject> pickupRef(pickup.gameObject());
    bike->onTriggerEnter(pickup);
    step();
    EXPECT_FALSE(pickupRef);
    EXPECT_FLOAT_EQ(bike->carSpeed, 5.0f);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
    EXPECT_FALSE(bike->isInvoking("EndMagnetPower")) << "the power has no end to wait for";
}

// Recognised by name as well, since the tag is "Untagged". The object goes, but neither the speed
// nor the multiplier may move.
TEST_F(BikeContacts, NitrousPickupIsRemovedWithoutChangingSpeed) {
    bike->carSpeed = 5.0f;
    engine::Collider& pickup = volume("InstantNitrous", "Untagged");
    engine::Ref<engine::GameObject> pickupRef(pickup.gameObject());
    bike->onTriggerEnter(pickup);
    step();
    EXPECT_FALSE(pickupRef);
    EXPECT_FLOAT_EQ(bike->carSpeed, 5.0f);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
}

// In a time trial a touch costs nothing, so it must not pay either: a vehicle the
// bike touched gives no bonus when the bike leaves its volume; another still does.
TEST_F(BikeContacts, ATouchedVehicleGivesNoCloseCallBonus) {
    GamePlayController::timetrail = true;
    for (const char* kind : {"closecallbody", "truckclosecall"}) {
        SCOPED_TRACE(kind);
        game::rideSession = {};
        GamePlayController::timetrail = true;
        // The solid car is the parent and the close call zone its child. The touch is reported for
        // the car and the exit for the zone, so the bike has to connect the two through that
        // parent link.
        engine::Collider& touchedCar = volume("car", "trafficCar", false);
        engine::Collider& touchedZone = volume("zone", kind, true, &touchedCar.gameObject());
        engine::Collider& otherCar = volume("other", "trafficCar", false);
        engine::Collider& otherZone = volume("zone", kind, true, &otherCar.gameObject());
        engine::Collision hit{touchedCar, touchedCar.gameObject(), nullptr, {}};
        bike->onCollisionEnter(hit);
        // Ending the contact opens the lock it set. The missing bonus below can then be put down
        // to the earlier touch and not to the lock.
        bike->onCollisionExit(hit);
        ASSERT_FALSE(bike->trigcall);

        bike->onTriggerExit(touchedZone);
        EXPECT_EQ(GamePlayController::numCloseCALL, 0);
        EXPECT_FALSE(GamePlayController::closeCll);
        EXPECT_EQ(GamePlayController::closecal, 0);
        EXPECT_TRUE(bike->trigcall) << "the exit still locks, as any exit does";

        // Longer than the half-second lock, so the exit from the untouched car is judged on its
        // own. The wait at the end of the loop does the same for the next kind of zone.
        seconds(0.6);
        bike->onTriggerExit(otherZone);
        EXPECT_EQ(GamePlayController::numCloseCALL, 1);
        EXPECT_GT(GamePlayController::closecal, 0);
        seconds(0.6);
    }
}

TEST_F(BikeContacts, TrafficContactDoesNotCrashWithoutACrashingFlag) {
    // Each setup turns on one flag that is not a crashing way of playing (or none).
    void (*const setups[])() = {[] {},
                                [] { GamePlayController::timetrail = true; },
                                [] { GamePlayController::timetrail100 = true; },
                                [] { GamePlayController::timetrailtwo = true; },
                                [] { GamePlayController::timetrail100two = true; },
                                [] { GamePlayController::mainmenu = true; }};
    // One bike serves all six setups, so state left by one would show up in the next. The session
    // is reset first, and each round gets its own car and receiver.
    for (auto setup : setups) {
        game::rideSession = {};
        setup();
        engine::Collider& car = volume("car", "trafficCar", false);
        auto& receiver = car.gameObject().addComponent<StopCarReceiver>();
        engine::Collision hit{car, car.gameObject(), nullptr, {}};
        bike->onCollisionEnter(hit);
        EXPECT_FALSE(bike->gameover);
        EXPECT_EQ(bike->currentState, playerBIKEControl::playerLive);
        EXPECT_TRUE(follow->enabled());
        EXPECT_FALSE(game::camerhit::hitcamera);
        EXPECT_EQ(receiver.calls, 0);
        EXPECT_TRUE(ownCollider->enabled());
        // Harmless contact still locks close calls. The collision exit below releases that lock
        // before the next setup.
        EXPECT_TRUE(bike->trigcall);
        bike->onCollisionExit(hit);
    }
}

// The positions shift along a chain: the bike takes the place of the first marker, and that marker
// takes the place of the second, each with y set to 0. The bike must be moved first. If the marker
// went ahead of it, the bike would land at (2, 0, 80) instead of (1, 0, 50). The speed of 4 is
// kept.
TEST_F(BikeContacts, RestCarPositionPutsBikeAndMarkerOnTheGround) {
    engine::GameObject& marker = make("resetcar");
    marker.transform().setPosition({1.0f, 7.0f, 50.0f});
    engine::GameObject& second = make("resetcam");
    second.transform().setPosition({2.0f, 9.0f, 80.0f});
    bike->resetcar = marker;
    bike->resetcam = second;
    bike->carSpeed = 4.0f;
    bike->transform().setPosition({5.0f, 3.0f, 10.0f});

    bike->onCommand("restcarposition");
    EXPECT_EQ(bike->transform().position(), (engine::Vec3{1.0f, 0.0f, 50.0f}));
    EXPECT_EQ(marker.transform().position(), (engine::Vec3{2.0f, 0.0f, 80.0f}));
    EXPECT_FLOAT_EQ(bike->carSpeed, 4.0f);
}

// Here the physics reports the contact instead of the test. The box is 2 deep around z = 6, so it
// spans 5 to 7, and a second at speed 20 takes the bike well past it. Entering and leaving must
// add up to one close call.
TEST_F(BikeContacts, RidingThroughACarsVolumeCountsOneCloseCall) {
    engine::GameObject& car = make("car");
    car.setTag("closecallbody");
    car.transform().setPosition({0.0f, 0.0f, 6.0f});
    auto& box = car.addComponent<engine::BoxCollider>();
    box.setTrigger(true);
    box.setSize({4.0f, 4.0f, 2.0f});
    bike->carSpeed = 20.0f;
    seconds(1.0, 50.0);
    EXPECT_GT(bike->transform().position().z, 15.0f);
    EXPECT_EQ(GamePlayController::numCloseCALL, 1);
    EXPECT_TRUE(GamePlayController::closeCll);
    // The generator is not seeded here, so any bonus from the "closecallbody" table is accepted.
    EXPECT_TRUE(GamePlayController::closecal == 10 || GamePlayController::closecal == 20 ||
                GamePlayController::closecal == 50);
}

// The box is left solid, so riding into it is a collision. The bike must stop short of the car's
// centre at z = 6, and a further second of simulation must not move it.
TEST_F(BikeContacts, RidingIntoTrafficCrashesTheBikeOnTheSpot) {
    GamePlayController::single = true;
    engine::GameObject& car = make("car");
    car.setTag("trafficCar");
    car.transform().setPosition({0.0f, 0.0f, 6.0f});
    car.addComponent<engine::BoxCollider>().setSize({4.0f, 4.0f, 2.0f});
    auto& receiver = car.addComponent<StopCarReceiver>();
    bike->carSpeed = 20.0f;
    seconds(1.0, 50.0);
    EXPECT_TRUE(bike->gameover);
    EXPECT_EQ(receiver.calls, 1);
    const engine::Vec3 at = bike->transform().position();
    EXPECT_LT(at.z, 6.0f);
    seconds(1.0, 50.0);
    EXPECT_NEAR(glm::length(bike->transform().position() - at), 0.0f, 1e-3f);
}

// The crash, once for each flag that makes traffic deadly.
class BikeCrash : public BikeContacts, public ::testing::WithParamInterface<game::RideFlag> {};

TEST_P(BikeCrash, TrafficContactRunsTheWholeCrash) {
    // The parameter selects the flag directly in the session, so one test body covers each mode.
    game::rideSession.flags.set(GetParam(), true);
    bike->carSpeed = 5.0f;
    bike->wheelSpeed = 3.0f;
    bike->turnSpeed = 2.0f;
    // A step with speeds set comes before the contact, so the zeros checked later are the work of
    // the crash and not the starting values.
    step();
    engine::Collider& car = volume("car", "trafficCarBus", false);
    auto& receiver = car.gameObject().addComponent<StopCarReceiver>();
    engine::Collision hit{car, car.gameObject(), nullptr, {}};
    engine::LogCapture log;

    bike->onCollisionEnter(hit);

    EXPECT_FALSE(follow->enabled());
    EXPECT_TRUE(game::camerhit::hitcamera);
    EXPECT_TRUE(crashView->activeSelf());
    EXPECT_FALSE(mainView->activeSelf());
    EXPECT_TRUE(bike->gameover);
    EXPECT_TRUE(log.contains("game over"));
    EXPECT_EQ(audio().count("crash"), 1u);
    EXPECT_EQ(bike->carSpeed, 0.0f);
    EXPECT_EQ(bike->wheelSpeed, 0.0f);
    EXPECT_EQ(bike->turnSpeed, 0.0f);
    EXPECT_EQ(rb->velocity(), engine::Vec3{0.0f});
    // Freezing the body as well as zeroing its speeds keeps later physics steps from pushing the
    // wreck along.
    EXPECT_EQ(rb->constraints(), engine::Constraints::FreezeAll);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_EQ(bike->currentState, playerBIKEControl::Playerdead);
    // With its own collider off, the crashed bike can no longer cause further contacts.
    EXPECT_FALSE(ownCollider->enabled());

    // Half a second of steps checks that the bike is really held in place, not merely stopped for
    // the moment of impact.
    const engine::Vec3 at = bike->transform().position();
    step(25);
    EXPECT_EQ(bike->transform().position(), at);
}

// These four flags complement the harmless setups tested earlier; a new mode belongs in one list
// or the other.
INSTANTIATE_TEST_SUITE_P(EachCrashingFlag, BikeCrash,
                         ::testing::Values(game::kSingle, game::kTwoway, game::kPolicemode, game::kLevelsmode));

// This car has no StopCarReceiver, so nothing on it answers the call to stop. The crash must still
// run through to disabling the collider, and the absent method must not be counted as a
// programming error.
TEST_F(BikeContacts, CrashIntoAVehicleWithoutStopCarStillCompletes) {
    GamePlayController::twoway = true;
    engine::Collider& car = volume("car", "trafficCar", false);
    engine::Collision hit{car, car.gameObject(), nullptr, {}};
    bike->onCollisionEnter(hit);
    step();
    EXPECT_TRUE(bike->gameover);
    EXPECT_EQ(bike->currentState, playerBIKEControl::Playerdead);
    EXPECT_FALSE(ownCollider->enabled());
    EXPECT_EQ(programmingErrors(), 0);
}

}  // namespace
