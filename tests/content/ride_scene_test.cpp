// The ride scene as built for the game: it sets up every way of playing in
// every location without programming errors, fills the road with traffic,
// answers the pedals and ends a crashed ride on a readable result panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include "backends/headless/headless_services.hpp"
#include "bike/carcontroller.hpp"
#include "bike/player_bike_control.hpp"
#include "cameras/camerhit.hpp"
#include "cameras/smooth.hpp"
#include "platform/render/render_components.hpp"
#include "content/ride_engine_note.hpp"
#include "content/ride_pickup_look.hpp"
#include "content/ride_tuning.hpp"
#include "content/scenes.hpp"
#include "frontend/menu_tables.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "ride/game_play_controller.hpp"
#include "testing/bike_rig.hpp"
#include "testing/clear_lane_rider.hpp"
#include "testing/engine_fixture.hpp"
#include "traffic/traffic_car.hpp"

namespace {

using game::GamePlayController;

// Loads the real ride scene into a headless engine and plays it with pointer events, tilt and
// stepped frames, then reads the game's own objects. Stored settings choose the location and the
// bike, while static session flags choose the way of playing, so both must be in place before the
// scene loads. RideScene holds the engine services, the store and the helpers that tests share;
// RideFixedTilt and RideLevel add parameters to it for whole rides steered by a rule. The session
// outlives a scene, so it is cleared around each test and between the rows of a table such as
// kRides.
struct RideCase {
    const char* name;
    const char* location;
    int carno;
    // A plain function pointer, so the rows can use lambdas without captures. It has to run after
    // clearWays(), which would wipe the flags again, and before ride().
    void (*setFlags)();
};

// Replaces the whole session with a fresh one, so a flag set by an earlier ride cannot choose the
// way of the next.
void clearWays() { game::rideSession = {}; }

class RideScene : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // The scene builder is registered last, when the services and systems it may ask for are in
    // place; the scene is built later, when ride() loads it by name.
    RideScene() : store_(engine::SettingsStore::inMemory()) {
        clearWays();
        engine::installHeadlessServices(engine());
        engine().addSystem<engine::PhysicsWorld>();
        engine().addSystem<engine::UiSystem>();
        engine().services().provide<engine::SettingsStore>(store_);
        engine().scenes().add(content::kRideIndex, "gameplay", content::buildRideScene);
    }
    ~RideScene() override {
        // The service refers to store_, which is destroyed before the base class that holds the
        // engine. Removing it here keeps the engine from holding on to a store that is gone.
        engine().services().remove<engine::SettingsStore>();
        clearWays();
    }

    // Stores the two settings first, because the scene reads them while it is set up. The
    // assertion leaves this helper alone, so the calling test goes on after a failed load.
    void ride(const char* location, int carno) {
        store_.setString("mode", location);
        store_.setInt("carno", carno);
        engine().scenes().loadScene("gameplay");
        // The load takes effect as the engine runs a frame; the check below and the callers need
        // the new scene to be the active one.
        frames(1);
        ASSERT_EQ(engine().scenes().active()->name(), "gameplay");
    }

    engine::Scene& active() { return *engine().scenes().active(); }
    GamePlayController& controller() {
        return *active().find("GamePlayController")->getComponent<GamePlayController>();
    }
    // Gives null when the bike cannot be found, as after a crash has put it away. Loops that may
    // outlast the bike must ask again every frame.
    game::playerBIKEControl* bike() {
        engine::GameObject* o = active().find("small_truck");
        return o ? o->getComponent<game::playerBIKEControl>() : nullptr;
    }
    // Goes through the same input path as a finger: the centre of the control's rectangle is
    // turned into screen pixels and sent as pointer 1. Down and Up share that pointer, so one
    // control must be released before another is pressed.
    void pointer(engine::PointerPhase phase, const char* control) {
        engine::GameObject* o = active().find(control);
        ASSERT_NE(o, nullptr) << control;
        const engine::Vec2 at = o->getComponent<engine::RectTransform>()->rect().center();
        engine().services().get<engine::Input>().pointer(1, phase,
                                                         engine().services().get<engine::UiSystem>().toScreen(at));
    }

    engine::SettingsStore store_;
    engine::LogCapture quiet_;
};

TEST_F(RideScene, EndlessOneWayRideOnGrassRunsWithTrafficBikeAndHud) {
    GamePlayController::single = true;
    ride("grass", 0);
    seconds(4.0);

    EXPECT_EQ(programmingErrors(), 0);
    EXPECT_GT(active().findAllWithTag("trafficCar").size(), 0u);
    engine::GameObject* rider = active().find("small_truck");
    ASSERT_NE(rider, nullptr);
    EXPECT_TRUE(rider->activeInHierarchy());
    EXPECT_EQ(active().findAllWithTag("Player").size(), 1u);  // only the chosen bike is out
    EXPECT_EQ(controller().playerObj.get(), rider);
    for (const char* tag : {"soc", "displaydis", "spe"}) {
        engine::GameObject* label = active().findWithTag(tag);
        ASSERT_NE(label, nullptr) << tag;
        EXPECT_NE(label->getComponent<engine::Text>(), nullptr) << tag;
    }
    // No pedal is touched in these four seconds, so the label has to show the speed the ride keeps
    // by itself.
    EXPECT_EQ(active().findWithTag("spe")->getComponent<engine::Text>()->text(), "40 KM/H");
    // Compared with the live score, since the score goes on counting during the ride.
    EXPECT_EQ(active().findWithTag("soc")->getComponent<engine::Text>()->text(), std::to_string(controller().score));
    EXPECT_FALSE(controller().menues[game::kLoadingCover]->activeSelf()) << "the loading panel hides once the ride shows";
    EXPECT_TRUE(controller().gameMode[0]->activeSelf());
    for (const auto& view : controller().camPosition) {
        ASSERT_NE(view.get(), nullptr) << "the side views are found by name";
        EXPECT_FALSE(view->activeSelf());
    }
    // Not a time trial: no countdown label, no course bar.
    EXPECT_EQ(active().findWithTag("timermodetxt"), nullptr);
    EXPECT_EQ(active().findWithTag("checkpoint"), nullptr);
}

// A coin's look turns while its collider stays still (the physics never follows the
// spin), and the rider's touch hides the look.
TEST_F(RideScene, CoinsTurnTheirLookAndHideItWhenTouched) {
    GamePlayController::single = true;
    ride("grass", 0);
    // Coins come out while the ride goes on, so the test rides for a while before it looks for
    // one.
    seconds(6.0);
    engine::GameObject* coin = nullptr;
    for (engine::GameObject* c : active().findAllWithTag("coin")) {
        // Keeps the last coin that has both a look and a collider, as the checks below use the two
        // together.
        if (c->getComponent<content::RidePickupLook>() && c->getComponent<engine::BoxCollider>()) coin = c;
    }
    ASSERT_NE(coin, nullptr) << "no coins out after six seconds";
    auto* look = coin->getComponent<content::RidePickupLook>();
    ASSERT_NE(look->look.get(), nullptr);
    EXPECT_EQ(coin->getComponent<engine::MeshRenderer>(), nullptr) << "the coin shows through its look only";
    const engine::Quat still = coin->transform().rotation();
    const engine::Quat before = look->look->transform().rotation();
    frames(10);
    // Compared exactly: the collider's object must not turn at all, not even by a small amount.
    EXPECT_EQ(coin->transform().rotation(), still);
    // The dot product of two equal unit rotations is 1, and it falls to the cosine of half the
    // angle between them. A difference of 0.0001 stands for a turn of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(before, look->look->transform().rotation()) - 1.0f), 1e-4f) << "the look turns";

    auto* shown = look->look->getComponent<engine::MeshRenderer>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->enabled());
    // Calls the touch handler directly with the bike's collider, so the test does not depend on
    // steering into a coin.
    look->onTriggerEnter(*active().find("small_truck")->getComponent<engine::Collider>());
    EXPECT_FALSE(shown->enabled());
}

// The second entry is the location's stored value, so "autum" has to stay spelled that way while
// the row's name is free text. The level rows need more than a flag: the road comes from the time
// trial flag, and the number, time and random number must be set with it.
const RideCase kRides[] = {
    {"endless two-way, desert, bike 3", "desert", 3, [] { GamePlayController::twoway = true; }},
    {"free ride one-way, snow, bike 1", "snow", 1, [] { GamePlayController::timetrail = true; }},
    {"free ride two-way, autumn, bike 7", "autum", 7, [] { GamePlayController::timetrailtwo = true; }},
    {"time trial one-way, water, bike 2", "water", 2, [] { GamePlayController::timetrail100 = true; }},
    {"time trial two-way, grass, bike 5", "grass", 5, [] { GamePlayController::timetrail100two = true; }},
    {"police ride, grass", "grass", 9, [] { GamePlayController::single = true; }},
    {"level 7 (two-way), grass, bike 4", "grass", 4,
     [] {
         GamePlayController::levelsmode = GamePlayController::levelscheck = true;
         GamePlayController::timetrail100two = true;
         GamePlayController::levelnum = 7;
         GamePlayController::leveltime = 85;
         GamePlayController::randomnumber = 1;
     }},
    {"level 1 (one-way course), autumn, bike 6", "autum", 6,
     [] {
         GamePlayController::levelsmode = GamePlayController::levelscheck = true;
         GamePlayController::timetrail100 = true;
         GamePlayController::levelnum = 1;
         GamePlayController::leveltime = 35;
         GamePlayController::randomnumber = 1;
     }},
};

TEST_F(RideScene, EveryWayOfPlayingAndLocationBuildsAndRuns) {
    for (const RideCase& c : kRides) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the flags of the previous row are still set at this
        // point.
        clearWays();
        c.setFlags();
        ride(c.location, c.carno);
        seconds(3.5);
        EXPECT_EQ(programmingErrors(), 0);
        EXPECT_GT(active().findAllWithTag("trafficCar").size(), 0u);
        ASSERT_NE(bike(), nullptr);
        // The throttle is not touched; the bike has to move on by itself.
        EXPECT_GT(bike()->transform().position().z, 10.0f) << "the bike rides on";
        EXPECT_EQ(bike()->gameObject().name(), "small_truck");
        bool scenery = false;
        // Any one active slot will do, as the slot depends on the location. Slots may be empty,
        // hence the null check.
        for (const auto& slot : controller().gameMode) scenery = scenery || (slot && slot->activeSelf());
        EXPECT_TRUE(scenery) << "location scenery shows";
        // Level numbers start at 1 and the arrays at 0, so level 7 is looked up at index 6.
        if (GamePlayController::levelsmode) {
            engine::GameObject* course =
                controller().levels[static_cast<std::size_t>(GamePlayController::levelnum - 1)].get();
            ASSERT_NE(course, nullptr);
            EXPECT_TRUE(course->activeInHierarchy());
            EXPECT_FALSE(
                controller().missionhnts[static_cast<std::size_t>(GamePlayController::levelnum - 1)]->text().empty());
            // Compared with the live countdown, because it has already run for part of the 3.5
            // seconds.
            EXPECT_EQ(controller().TIMERtxt->text(), std::to_string(controller().timerCount) + " s");
        }
    }
}

TEST_F(RideScene, HoldingTheThrottleSpeedsTheBikeUpAndShowsThePedalPressed) {
    GamePlayController::single = true;
    ride("grass", 1);
    frames(30);
    ASSERT_NE(bike(), nullptr);
    // Speed and place are taken after half a second of riding, so the gains below come from the
    // pedal and not from the start of the ride.
    const float idle = bike()->carSpeed;
    const float startZ = bike()->transform().position().z;

    pointer(engine::PointerPhase::Down, "throttle");
    frames(60);
    EXPECT_GT(bike()->carSpeed, idle + 2.0f);
    EXPECT_GT(GamePlayController::speed, 60.0f);
    engine::Button* pedal = active().find("throttle")->getComponent<engine::Button>();
    EXPECT_TRUE(pedal->pressed());
    EXPECT_GT(bike()->transform().position().z - startZ, 50.0f);

    pointer(engine::PointerPhase::Up, "throttle");
    // The release has to pass through the frame loop before the button reports it.
    frames(2);
    EXPECT_FALSE(pedal->pressed());
    EXPECT_EQ(programmingErrors(), 0);
}

TEST_F(RideScene, EachBikeRidesWithItsOwnTurnSpeedAndThrottle) {
    struct Case {
        int carno;
        std::size_t slot;
    };
    // Numbers 0 to 7 use the slot of the same number. The others show the exceptions: -1 takes
    // slot 7, 8 goes back to slot 0 and 9 takes slot 8, so a number cannot be used as an index
    // unchecked.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {-1, 7}, {8, 0}, {9, 8}};
    GamePlayController::timetrail = true;  // a free ride: nothing ends it
    for (const Case& k : cases) {
        SCOPED_TRACE("carno " + std::to_string(k.carno));
        ride("grass", k.carno);
        // Expected values come from the tuning table itself, so retuning a bike needs no change
        // here, while giving a bike the wrong row still fails.
        const content::ride_tuning::BikeTune& tune = content::ride_tuning::kBikes[k.slot];
        ASSERT_NE(bike(), nullptr);
        EXPECT_FLOAT_EQ(bike()->turnSpeed, tune.turnSpeed);
        ASSERT_NE(controller().speede.get(), nullptr);
        // The throttle differs by bike, so it is reached through the controller's own reference
        // and not by a fixed name.
        const auto* throttle = controller().speede->getComponent<game::carcontroller>();
        ASSERT_NE(throttle, nullptr);
        EXPECT_TRUE(controller().speede->activeInHierarchy()) << "the caps go to the throttle the rider holds";
        EXPECT_EQ(throttle->carmaxspeed, tune.carmaxspeed);
        EXPECT_EQ(throttle->carmaxsp, tune.carmaxsp);
        EXPECT_FLOAT_EQ(throttle->throttleStep, tune.throttleStep);
    }
    EXPECT_EQ(programmingErrors(), 0);
}

TEST_F(RideScene, ACrashEndsOnTheResultPanelWithScoreAndCash) {
    GamePlayController::single = true;
    // With 100 already banked, the score of this ride and the total are different numbers, and the
    // checks below can tell which one a label shows.
    store_.setInt("lastscore", 100);
    ride("grass", 0);
    seconds(2.0);
    bike()->gameover = true;
    // Leaves time for the crash sequence to run through to the panel.
    seconds(8.0);

    GamePlayController& c = controller();
    ASSERT_TRUE(c.menues[game::kResultPanel]->activeInHierarchy());
    EXPECT_TRUE(c.menues[game::kRideStats]->activeInHierarchy());
    // An endless ride has its statistics on the panel; the level part must stay away.
    EXPECT_FALSE(c.menues[game::kLevelResult]->activeInHierarchy());
    EXPECT_FALSE(c.menues[game::kHudPanel]->activeInHierarchy());
    EXPECT_EQ(active().find("outcome")->getComponent<engine::Text>()->text(), "CRASHED!");
    EXPECT_EQ(c.finalScores->text(), std::to_string(store_.getInt("lastscore", 0)));
    EXPECT_GT(store_.getInt("lastscore", 0), 100);
    // The score the panel shows is the one banked, though the score tick runs on behind it.
    EXPECT_EQ(std::to_string(store_.getInt("lastscore", 0) - 100), c.totalscore->text());
    ASSERT_NE(engine().services().get<engine::UiSystem>().findButton("restart"), nullptr);
    // The world stays drawn behind the panel: the crash view outlives the put-away bike.
    EXPECT_EQ(active().find("small_truck"), nullptr);
    // Any enabled camera on an active object is enough. With none left there would be nothing to
    // draw behind the panel.
    EXPECT_TRUE(std::any_of(active().components().begin(), active().components().end(), [](engine::Component* x) {
        const auto* camera = dynamic_cast<engine::Camera*>(x);
        return camera && camera->isActiveAndEnabled();
    }));
    // No pedal is drawn or pressable over the result panel.
    for (const auto& set : c.canvas) EXPECT_FALSE(set->getComponent<engine::Canvas>()->enabled());
    // The search has to miss the control, so a touch where it used to be cannot reach it either.
    EXPECT_EQ(engine().services().get<engine::UiSystem>().findButton("wheeler"), nullptr);
    EXPECT_EQ(programmingErrors(), 0);
}

TEST_F(RideScene, TheCrashViewKeepsTheCrashedBikeInFrameThroughTheTumble) {
    GamePlayController::single = true;
    ride("grass", 0);
    seconds(2.0);
    game::playerBIKEControl& b = *bike();
    // What a crash does to the bike and the views (the contact itself has tests of its own).
    b.carSpeed = 0.0f;
    b.turnSpeed = 0.0f;
    game::camerhit::hitcamera = true;
    // The crash view must be on before the ride is marked as over, as it would be after a real
    // contact.
    b.came->setActive(true);
    b.camemain->setActive(false);
    b.gameover = true;
    // The view aims between the bike and the vehicle it ran into.
    const engine::Vec3 crashAt = b.transform().position() + content::ride_tuning::kCrashViewAim;
    // Ten looks half a second apart cover five seconds. The point aimed at was taken once before
    // the loop, so the view is held to the place of the crash while the bike tumbles.
    for (int step = 1; step <= 10; ++step) {
        seconds(0.5);
        SCOPED_TRACE(testing::Message() << step * 0.5 << " s after the crash");
        const engine::GameObject* lens = active().find("crashlens");
        ASSERT_NE(lens, nullptr);
        const engine::Vec3 toBike = crashAt - lens->transform().position();
        // For unit vectors the dot product is the cosine of the angle between them, so more than
        // cos 12, about 0.978, means less than 12 degrees off the middle of the view.
        EXPECT_GT(glm::dot(glm::normalize(toBike), lens->transform().forward()), std::cos(glm::radians(12.0f)))
            << "the bike is off the middle of the view";
        EXPECT_LT(glm::length(toBike), 60.0f) << "too far to make out";
        EXPECT_GT(lens->transform().position().y, crashAt.y + 1.0f) << "under the road";
    }
}

TEST_F(RideScene, AKeyboardTapMovesTheBikeALaneAtMostAndAHeldKeyLeansFullyInHalfASecond) {
    GamePlayController::single = true;
    ride("grass", 0);
    seconds(1.0);
    auto& input = engine().services().get<engine::Input>();
    // Both ends are bounded: a tap must not throw the bike past a lane, yet it has to move it
    // noticeably.
    struct Tap {
        double seconds;
        float atMost;  // sideways travel, once settled
        float atLeast;
    };
    // The lanes are 9.2 to 12.6 apart.
    for (const Tap tap : {Tap{0.15, 4.0f, 0.5f}, Tap{0.3, 9.6f, 3.0f}}) {
        SCOPED_TRACE(testing::Message() << "a tap of " << tap.seconds << " s");
        const float before = bike()->transform().position().x;
        // The short tap steers to one side and the long one to the other, so the second starts
        // back towards the middle and has room to move.
        input.setVirtualSteer(tap.seconds > 0.2 ? -1 : 1);
        seconds(tap.seconds);
        input.setVirtualSteer(0);
        // The bike goes on sideways after the key is let go, so the travel is measured once the
        // lean has died away.
        seconds(1.0);
        const float moved = std::abs(bike()->transform().position().x - before);
        EXPECT_LE(moved, tap.atMost);
        EXPECT_GE(moved, tap.atLeast);
    }
    input.setVirtualSteer(1);
    // Looks on both sides of the half second: at 0.45 s the lean is still short of full, and at
    // 0.51 s it has to be there.
    seconds(0.45);
    EXPECT_LT(input.acceleration().x, 1.0f);
    seconds(0.06);
    EXPECT_FLOAT_EQ(input.acceleration().x, 1.0f);
    input.setVirtualSteer(0);
}

TEST_F(RideScene, AboveAHundredSpeedLinesRushPastAndTheCameraTremblesWithoutDrifting) {
    GamePlayController::single = true;
    ride("grass", 0);
    seconds(1.0);
    engine::GameObject* rig = active().find("Cameras");
    engine::GameObject* lines = active().find("speedlines");
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(lines, nullptr);
    auto* fx = lines->getComponent<engine::Effect>();
    auto* follow = rig->getComponent<game::smooth>();
    // The ride starts below a hundred, so the lines must be off before the speed is raised.
    EXPECT_FALSE(fx->isActiveAndEnabled()) << "at " << GamePlayController::speed;

    // Hold the speed at 200 and the rig in one place: what moves it then is the tremble alone.
    follow->setEnabled(false);
    const engine::Vec3 rest = rig->transform().position();
    float furthest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        // Written again before every frame, so that what the ride does to the speed in one frame
        // does not carry over to the next.
        GamePlayController::speed = 200.0f;
        frames(1);
        // Keeps the largest offset of all 30 frames, since a single look could catch the tremble
        // as it passes through its resting place.
        furthest = std::max(furthest, glm::length(rig->transform().position() - rest));
    }
    EXPECT_TRUE(fx->isActiveAndEnabled());
    EXPECT_GT(fx->rate, 0.0f);
    EXPECT_GT(furthest, 0.005f) << "no tremble";
    EXPECT_LT(furthest, 0.1f) << "a tremble, not a sway";
    // Back under a hundred: the lines stop and the rig is where the follow left it.
    GamePlayController::speed = 60.0f;
    frames(2);
    EXPECT_FALSE(fx->isActiveAndEnabled());
    // An offset added every frame and not taken back would pile up over the 30 frames and show
    // here.
    EXPECT_LT(glm::length(rig->transform().position() - rest), 1e-4f) << "the tremble left the rig off its place";
}

TEST(EngineNote, TheNoteClimbsThroughEachGearAndDropsAtTheChange) {
    const content::EngineNote note;
    struct Case {
        float shown;
        float factor;
    };
    // The first gear climbs from 0.8 to 1.25 between 0 and 60, so 30 gives 0.8 + 0.45 * 30 / 60 =
    // 1.025. At 59.99 it is within 0.001 of 1.25, and at 60 it drops to 0.8. The value for 400
    // shows that the factor stays at 1.25 however high the speed goes.
    for (const Case& c : {Case{0.0f, 0.8f}, Case{30.0f, 1.025f}, Case{59.99f, 1.25f}, Case{60.0f, 0.8f},
                          Case{125.0f, 0.8f}, Case{165.0f, 1.25f}, Case{400.0f, 1.25f}}) {
        EXPECT_NEAR(note.factor(c.shown), c.factor, 1e-3f) << c.shown;
    }
}

TEST_F(RideScene, TheThrottlesEngineNoteFollowsTheGearsWithoutDrifting) {
    GamePlayController::single = true;
    ride("grass", 1);
    frames(30);
    auto* engineSound = active().find("enginesound")->getComponent<engine::AudioSource>();
    // A note of the test's own works out the expected factor from the shown speed, apart from the
    // one in the scene.
    const content::EngineNote note;
    const auto* throttle = controller().speede->getComponent<game::carcontroller>();
    pointer(engine::PointerPhase::Down, "throttle");
    for (int frame = 0; frame < 90; ++frame) {
        frames(1);
        // The throttle's rule sets 1.3 each frame it accelerates; the note scales that, never itself.
        if (bike()->carSpeed < static_cast<float>(throttle->carmaxspeed)) {
            // At a shown speed of 30 the pitch has to be 1.3 * 1.025 = 1.3325. A note that scaled
            // its own last result would multiply up from frame to frame and leave this value at
            // once.
            ASSERT_NEAR(engineSound->pitch, 1.3f * note.factor(GamePlayController::speed), 1e-4f) << "frame " << frame;
        }
    }
    pointer(engine::PointerPhase::Up, "throttle");
    frames(120);
    // Once the pedal is up the 1.3 rule no longer gives the exact pitch, so a wide range is enough
    // to catch one that runs away in either direction.
    EXPECT_GT(engineSound->pitch, 0.5f);
    EXPECT_LT(engineSound->pitch, 2.0f);
}

TEST_F(RideScene, PauseHidesTheRideControlsAndResumeBringsThemBack) {
    GamePlayController::single = true;
    ride("grass", 0);
    seconds(1.0);
    GamePlayController& c = controller();
    // A set counts as shown when its object is active and its canvas is enabled; hiding by either
    // way is accepted. One shown set is enough.
    const auto controlsShown = [&c] {
        for (const auto& set : c.canvas) {
            if (set->activeInHierarchy() && set->getComponent<engine::Canvas>()->enabled()) return true;
        }
        return false;
    };
    // Without this the check after the pause would also pass in a scene that showed no controls to
    // begin with.
    ASSERT_TRUE(controlsShown());
    // Calls the menu's handler with the button's name, as a press would, without needing the
    // button's place on the screen.
    c.btnnamemenu("pause");
    frames(1);
    EXPECT_FALSE(controlsShown());
    EXPECT_EQ(engine().services().get<engine::UiSystem>().findButton("chnageCamera"), nullptr);
    c.btnnamemenu("resume");
    frames(1);
    EXPECT_TRUE(controlsShown());
}

TEST_F(RideScene, TheHeavyTrafficNoticeWaitsUntilTheHintsAreDismissed) {
    GamePlayController::single = true;
    // Set before the ride loads, so that the notice is already due when the first hint appears.
    GamePlayController::trafficdensity = 100.0f;
    ride("grass", 0);
    frames(2);
    GamePlayController& c = controller();
    const auto showing = [&c](game::RidePanel slot) { return c.menues[slot]->activeSelf(); };
    EXPECT_TRUE(showing(game::kBrakeHint));
    EXPECT_FALSE(showing(game::kHeavyTrafficNotice)) << "two notices in one place";
    // Dismissing goes step by step: the brake hint gives way to the horn hint, the horn hint to
    // the waiting notice, and the notice to the information behind it. Two frames after each step
    // let the next panel come up.
    c.btnnamemenu("brakehint");
    frames(2);
    EXPECT_TRUE(showing(game::kHornHint));
    EXPECT_FALSE(showing(game::kHeavyTrafficNotice));
    c.btnnamemenu("hornhint");
    frames(2);
    EXPECT_TRUE(showing(game::kHeavyTrafficNotice)) << "the waiting notice shows once the slot is free";
    c.btnnamemenu("smashinfo");
    frames(2);
    EXPECT_TRUE(showing(game::kHeavyTrafficInfo));
    EXPECT_FALSE(showing(game::kHeavyTrafficNotice));
}

struct FixedTilt {
    bool twoWay;
    float tilt;
};

// GoogleTest finds this through the namespace of the type and uses it to name the row in a
// failure, where it would otherwise print raw bytes.
void PrintTo(const FixedTilt& c, std::ostream* os) { *os << (c.twoWay ? "two-way" : "one-way") << ", tilt " << c.tilt; }

// RideScene is already a test class, so the parameter comes from the interface alone; a second
// test base would clash with it.
class RideFixedTilt : public RideScene, public ::testing::WithParamInterface<FixedTilt> {};

// Riding at either limit or straight down a lane is no way to survive: traffic
// reaches every place the bike can be. scripts/shoulder_sweep runs the full sweep.
TEST_P(RideFixedTilt, HoldingTheThrottleWithTheTiltFixedCrashes) {
    (GetParam().twoWay ? GamePlayController::twoway : GamePlayController::single) = true;
    ride("grass", 0);
    pointer(engine::PointerPhase::Down, "throttle");
    // The tilt is set once and stays; -1 and 1 are the two limits and 0 rides straight on.
    engine().services().get<engine::Input>().setAcceleration({GetParam().tilt, 0.0f, 0.0f});
    double rode = 0.0;
    // Checked after every frame, so the loop stops on the frame of the crash. It also ends after
    // 60 simulated seconds, which the check on gameover then reports as a failure.
    while (rode < 60.0 && bike() && !bike()->gameover) {
        engine().frame(1.0 / 60.0);
        rode += 1.0 / 60.0;
    }
    // Needed before gameover is read: the loop also ends when the bike can no longer be found.
    ASSERT_NE(bike(), nullptr);
    EXPECT_TRUE(bike()->gameover) << "rode " << rode << " s at x = " << bike()->transform().position().x;
    EXPECT_EQ(programmingErrors(), 0);
}

// Both roads, each with the tilt to the left, straight and to the right.
INSTANTIATE_TEST_SUITE_P(BothRoads, RideFixedTilt,
                         ::testing::Values(FixedTilt{false, -1.0f}, FixedTilt{false, 0.0f}, FixedTilt{false, 1.0f},
                                           FixedTilt{true, -1.0f}, FixedTilt{true, 0.0f}, FixedTilt{true, 1.0f}),
                         [](const ::testing::TestParamInfo<FixedTilt>& row) {
                             const float lean = row.param.tilt;
                             // The names may hold letters and digits but no minus sign or point,
                             // so the tilt is put into words: a two-way road with -1 becomes
                             // "TwoWayLeft".
                             return std::string(row.param.twoWay ? "TwoWay" : "OneWay") +
                                    (lean < 0.0f ? "Left" : lean > 0.0f ? "Right" : "Straight");
                         });

struct DistanceLevel {
    int level;
    bool twoWay;
    const char* location;
    int randomnumber;
    int leveltime;
    int carno;
    // The defaults suit the distance levels written out by hand below; menuLevel() fills in both
    // values from the mission's text.
    bool distanceLevel = true;
    bool overtaking = false;
};

// A level as the menu starts it, on the free bike.
DistanceLevel menuLevel(int level) {
    // Levels count from 1 and the table from 0, so level 1 is row 0. An argument of 0 would wrap
    // round to a huge index.
    const auto& row = game::menu::kLevels[static_cast<std::size_t>(level - 1)];
    // The menu's location commands are the locations' stored names; the strings are literals.
    return {level, row.road == game::menu::Road::TwoWay, row.location.data(), row.randomnumber, row.leveltime, 0,
            row.mission.starts_with("Ride"), row.mission.starts_with("OverTake")};
}

void PrintTo(const DistanceLevel& c, std::ostream* os) { *os << "level " << c.level << " on bike " << c.carno; }

class RideLevel : public RideScene, public ::testing::WithParamInterface<DistanceLevel> {};

// Every level can be won on the free bike by a rider who holds the throttle and
// steers for the clearest lane; traffic in every lane, changing lanes, makes it
// need the steering.
TEST_P(RideLevel, ARiderWhoHoldsTheThrottleAndSteersForTheClearestLaneWinsIt) {
    const DistanceLevel& level = GetParam();
    GamePlayController::levelsmode = GamePlayController::levelscheck = true;
    (level.twoWay ? GamePlayController::timetrail100two : GamePlayController::timetrail100) = true;
    // These values, like the flags, have to be set before ride(), which sets up the course and the
    // countdown from them.
    GamePlayController::levelnum = level.level;
    GamePlayController::leveltime = level.leveltime;
    GamePlayController::randomnumber = level.randomnumber;
    ride(level.location, level.carno);
    pointer(engine::PointerPhase::Down, "throttle");
    auto& input = engine().services().get<engine::Input>();
    // Remembers which pedal is down. The throttle was pressed just before, so the ride starts with
    // false.
    bool braking = false;
    double rode = 0.0;
    // Checkpoints give the course levels more time than they start with.
    const double limit = level.leveltime + 120.0;
    // Ends on a win, a crash, a missing bike or the time limit; the assertion after the loop tells
    // them apart by its message.
    while (rode < limit && bike() && !bike()->gameover && !controller().levelcompletecheck) {
        // A rider who sees every lane closing ahead brakes until one opens.
        // Overtaking missions count close calls: ride along the lane lines for them.
        const bool brake = testing_support::steerClear(active(), *bike(), input, level.overtaking ? 4.8f : 0.0f);
        // Sends events only when the choice changes. Going from throttle to brake lifts the
        // throttle and then presses the brake; with a single pointer the order matters, and the
        // pedals are not held together.
        if (brake != braking) {
            pointer(engine::PointerPhase::Up, braking ? "brake" : "throttle");
            pointer(engine::PointerPhase::Down, brake ? "brake" : "throttle");
            braking = brake;
        }
        // One frame at a time, so the rider decides anew on fresh positions 60 times a second.
        engine().frame(1.0 / 60.0);
        rode += 1.0 / 60.0;
    }
    ASSERT_TRUE(controller().levelcompletecheck)
        << "after " << rode << " s, distance " << GamePlayController::distanceTravelled
        << (bike() && bike()->gameover ? ", crashed" : "");
    if (level.distanceLevel) {
        // Asks for two seconds to spare: level 7 with its 85 seconds has to be won in under 83.
        EXPECT_LT(rode, level.leveltime - 2.0);
    }
    const float z = bike()->transform().position().z;
    bool roadUnderBike = false;
    for (const auto& o : active().objects()) {
        // Looks for an active road block whose position lies within 300 along the road. Blocks
        // that are put away do not count, even when they are near.
        if (o->name().starts_with("road") && o->activeSelf() && std::abs(o->transform().position().z - z) < 300.0f) {
            roadUnderBike = true;
        }
    }
    EXPECT_TRUE(roadUnderBike) << "the road blocks leapfrog with the rider";

    // The result appears some time after the level is won, so the ride runs on before the panel is
    // read.
    seconds(4.0);
    ASSERT_TRUE(controller().menues[game::kLevelResult]->activeInHierarchy());
    EXPECT_EQ(active().find("outcome")->getComponent<engine::Text>()->text(), "LEVEL COMPLETE!");
    EXPECT_EQ(active().find("level_no")->getComponent<engine::Text>()->text(), std::to_string(level.level));
    EXPECT_EQ(active().find("level_fail"), nullptr);
    EXPECT_TRUE(controller().nextlevel->interactable);
    // The next level is open and the reward paid before the player picks a button.
    const int reward = game::ride::kLevelTable[static_cast<std::size_t>(level.level - 1)].reward;
    // The key is built from the level just won, so winning level 7 stores 1 under "level7".
    EXPECT_EQ(store_.getInt("level" + std::to_string(level.level), 0), 1);
    EXPECT_EQ(active().find("level_reward")->getComponent<engine::Text>()->text(),
              "LEVEL REWARD +" + std::to_string(reward));
    // The bank takes the score shown (close-call bonuses included), and the score
    // tick runs on through the slow motion after it.
    EXPECT_GT(store_.getInt("lastscore", 0), reward);
    // An upper bound and not an exact sum, because the score keeps counting after the payment. The
    // larger of the stored and the live score is taken as its limit.
    EXPECT_LE(store_.getInt("lastscore", 0),
              std::max(store_.getInt("finalscore", 0), controller().score) + reward);
    EXPECT_EQ(programmingErrors(), 0);
}

// Written out by hand so that the bike can vary. Level 13 appears twice, on bikes 2 and 6.
INSTANTIATE_TEST_SUITE_P(DistanceLevels, RideLevel,
                         ::testing::Values(DistanceLevel{7, true, "grass", 1, 85, 4},
                                           DistanceLevel{8, false, "desert", 0, 150, 0},
                                           DistanceLevel{13, false, "desert", 3, 150, 2},
                                           DistanceLevel{15, true, "grass", 3, 220, 0},
                                           // the fastest bike is still one a rider can steer
                                           DistanceLevel{13, false, "desert", 3, 150, 6}),
                         [](const ::testing::TestParamInfo<DistanceLevel>& row) {
                             // Test names within a suite must differ, so the bike is part of the
                             // name: "Level13OnBike2" and "Level13OnBike6".
                             return "Level" + std::to_string(row.param.level) + "OnBike" + std::to_string(row.param.carno);
                         });

// Takes its rows from the menu's table, so a change there is tested without a change here.
// Together with the levels 7, 8, 13 and 15 above, this covers 1 to 15.
INSTANTIATE_TEST_SUITE_P(CourseAndOvertakingLevels, RideLevel,
                         ::testing::Values(menuLevel(1), menuLevel(2), menuLevel(3), menuLevel(4), menuLevel(5),
                                           menuLevel(6), menuLevel(9), menuLevel(10), menuLevel(11), menuLevel(12),
                                           menuLevel(14)),
                         [](const ::testing::TestParamInfo<DistanceLevel>& row) {
                             // menuLevel() puts every row on bike 0, so the level number alone
                             // keeps these names apart, as in "Level1OnBike0".
                             return "Level" + std::to_string(row.param.level) + "OnBike" + std::to_string(row.param.carno);
                         });

}  // namespace
