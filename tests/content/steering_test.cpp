// Steering by tilt or by on-screen buttons: the menu asks once on a device with
// an accelerometer, and the ride shows steer buttons that lean the bike.

#include <gtest/gtest.h>

#include <string>

#include "backends/headless/headless_services.hpp"
#include "bike/player_bike_control.hpp"
#include "content/menu_input_settings.hpp"
#include "content/ride_steer_button.hpp"
#include "content/scenes.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/ui/ui_system.hpp"
#include "ride/game_play_controller.hpp"
#include "save/save_keys.hpp"
#include "testing/bike_rig.hpp"
#include "testing/engine_fixture.hpp"

namespace {

using engine::SteeringMode;
using game::GamePlayController;

// Runs the menu and the ride over one in-memory store and one `Input`, so a steering choice made
// in one scene is still there when the next one opens. The tests act as a player would, with
// pointer events at the centre of a named control, then check three places: the active objects,
// the stored key and the live steering mode.
class SteeringTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // The session, the `single` flag and the settings store are all in place before a test opens
    // its first scene.
    SteeringTest() {
        game::rideSession = {};
        GamePlayController::single = true;
        engine::installHeadlessServices(engine());
        engine().addSystem<engine::PhysicsWorld>();
        ui_ = &engine().addSystem<engine::UiSystem>();
        engine().services().provide<engine::SettingsStore>(store_);
        engine().scenes().add(content::kMenuIndex, "menu", content::buildMenuScene);
        engine().scenes().add(content::kRideIndex, "gameplay", content::buildRideScene);
    }
    // The scene is unloaded while the settings service is still provided, and the service is
    // removed while `store_` still exists, since members are destroyed after this body and the
    // engine's fixture base after them. The session and `single` outlive the fixture, so they are
    // reset for the next test.
    ~SteeringTest() override {
        engine().scenes().unload();
        engine().services().remove<engine::SettingsStore>();
        game::rideSession = {};
        GamePlayController::single = false;
    }

    engine::Input& input() { return engine().services().get<engine::Input>(); }
    engine::Scene& active() { return *engine().scenes().active(); }
    void open(int index) {
        engine().scenes().loadNow(index);
        frames(2);
    }
    // Active objects only.
    bool shown(const char* name) { return active().find(name) != nullptr; }
    // Gives the position in screen pixels, as `pointer()` takes it. A missing object is recorded
    // as a failure and yields (0, 0), because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    engine::Vec2 screenCentre(const char* name) {
        engine::GameObject* o = active().find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? ui_->toScreen(o->getComponent<engine::RectTransform>()->rect().center()) : engine::Vec2{0.0f};
    }
    // Down and Up are both sent before the frame runs. They carry only a position, so the UI
    // decides which control was hit.
    void clickAt(const char* name) {
        const engine::Vec2 at = screenCentre(name);
        input().pointer(0, engine::PointerPhase::Down, at);
        input().pointer(0, engine::PointerPhase::Up, at);
        frames(1);
    }

    engine::SettingsStore store_ = engine::SettingsStore::inMemory();
    engine::UiSystem* ui_ = nullptr;
    engine::LogCapture quiet_;
};

TEST_F(SteeringTest, MenuAsksOnlyWithAnAccelerometerAndNoStoredChoice) {
    struct Case {
        const char* name;
        bool accelerometer;
        const char* stored;  // nullptr: no key
        bool asks;
        SteeringMode loaded;
    };
    // The order matters: the store is not cleared between cases, so the two that need no stored
    // key come first. The last case overwrites "buttons" with "tilt".
    const Case cases[] = {
        {"desktop, fresh store", false, nullptr, false, SteeringMode::Tilt},
        {"phone, fresh store", true, nullptr, true, SteeringMode::Tilt},
        {"phone, chose buttons before", true, "buttons", false, SteeringMode::Buttons},
        {"phone, chose tilt before", true, "tilt", false, SteeringMode::Tilt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) store_.setString(save::steering, c.stored);
        input().setHasAccelerometer(c.accelerometer);
        // `Input` outlives the menu scene, so each case starts from Tilt; Buttons in the third
        // case can then only come from the stored choice.
        input().setSteeringMode(SteeringMode::Tilt);
        open(content::kMenuIndex);
        EXPECT_EQ(shown("Steering Question"), c.asks);
        EXPECT_EQ(input().steeringMode(), c.loaded);
    }
}

TEST_F(SteeringTest, AnsweringTheQuestionStoresAndAppliesItAndSettingsSwitchBack) {
    input().setHasAccelerometer(true);
    open(content::kMenuIndex);
    ASSERT_TRUE(shown("Steering Question"));
    // `hitTest` takes the rect's own coordinates, so there is no `toScreen` here, unlike in
    // `screenCentre`.
    EXPECT_EQ(ui_->hitTest(active().find("Steer By Buttons")->getComponent<engine::RectTransform>()->rect().center()),
              active().find("Steer By Buttons"))
        << "the question is on top";
    clickAt("Steer By Buttons");
    EXPECT_FALSE(shown("Steering Question"));
    EXPECT_EQ(store_.getString(save::steering, ""), "buttons");
    EXPECT_EQ(input().steeringMode(), SteeringMode::Buttons);

    clickAt("Settings");
    ASSERT_TRUE(shown("Steer Tilt Button"));
    EXPECT_TRUE(shown("Steer Buttons On"));
    EXPECT_FALSE(shown("Steer Tilt On"));
    clickAt("Steer Tilt Button");
    EXPECT_EQ(store_.getString(save::steering, ""), "tilt");
    EXPECT_EQ(input().steeringMode(), SteeringMode::Tilt);
    EXPECT_TRUE(shown("Steer Tilt On"));
    EXPECT_FALSE(shown("Steer Buttons On"));

    // The accelerometer is still reported, so it is the stored answer that keeps the question
    // away.
    open(content::kMenuIndex);
    EXPECT_FALSE(shown("Steering Question")) << "asked once";
    EXPECT_EQ(programmingErrors(), 0);
}

TEST_F(SteeringTest, RideShowsSteerButtonsOnlyInButtonsModeAndHoldingOneLeansTheBike) {
    store_.setString("mode", "grass");
    store_.setInt("carno", 1);
    open(content::kRideIndex);
    frames(30);
    EXPECT_FALSE(shown("steerleft"));
    EXPECT_FALSE(shown("steerright"));

    input().setHasAccelerometer(true);
    input().setSteeringMode(SteeringMode::Buttons);
    input().setAcceleration({-0.8f, 0.0f, -0.6f});  // the device leans left: ignored
    open(content::kRideIndex);
    frames(30);
    for (const char* name : {"steerleft", "steerright"}) {
        engine::GameObject* o = active().find(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(ui_->hitTest(o->getComponent<engine::RectTransform>()->rect().center()), o)
            << name << " is covered (the first-ride hint is showing)";
    }
    // Read after the second ride has settled, since `thisPosition` is static and the first ride
    // moved it too.
    const float startX = game::playerBIKEControl::thisPosition.x;
    EXPECT_NEAR(input().acceleration().x, 0.0f, 1e-6f);

    const engine::Vec2 at = screenCentre("steerright");
    // Held with no Up for 30 frames. The device still reports -0.8, so a reading above 0.9 has to
    // come from the button.
    input().pointer(1, engine::PointerPhase::Down, at);
    frames(30);
    EXPECT_TRUE(active().find("steerright")->getComponent<engine::Button>()->pressed());
    EXPECT_GT(input().acceleration().x, 0.9f);
    EXPECT_GT(game::playerBIKEControl::thisPosition.x, startX + 0.5f);
    input().pointer(1, engine::PointerPhase::Up, at);
    frames(30);
    EXPECT_EQ(input().virtualSteer(), 0);
    EXPECT_FLOAT_EQ(input().acceleration().x, 0.0f);

    // A held button let go by leaving the ride does not keep the lean.
    input().pointer(2, engine::PointerPhase::Down, screenCentre("steerleft"));
    frames(2);
    EXPECT_EQ(input().virtualSteer(), -1);
    // Pointer 2 never gets an Up, so the return from -1 to 0 has to come from the unload itself.
    engine().scenes().unload();
    EXPECT_EQ(input().virtualSteer(), 0);
    EXPECT_EQ(programmingErrors(), 0);
}

}  // namespace
