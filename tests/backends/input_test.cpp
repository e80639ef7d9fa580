// The SDL event pump: synthetic SDL events reach the input service, the
// on-screen controls and the virtual tilt as a player's would.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "backends/sdl/sdl_device_backend.hpp"
#include "backends/sdl/sdl_event_pump.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"
#include "testing/engine_fixture.hpp"

namespace {

// Counts the pointer events that reach its UI element.
class PointerLog final : public engine::Component {
public:
    // Clicks are counted apart from releases, so a test can tell a press completed in place from
    // one that was merely let go.
    int downs = 0, ups = 0, clicks = 0;
    void onPointerDown(const engine::PointerEvent&) override { ++downs; }
    void onPointerUp(const engine::PointerEvent&) override { ++ups; }
    void onPointerClick(const engine::PointerEvent&) override { ++clicks; }
};

// Each test queues SDL events, calls step() and then looks at the input service, the buttons and
// the logs. A pushed event stays in SDL's queue and has no effect until the next step().
class EventPumpTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        input_ = &engine().addSystem<engine::Input>();
        ui_ = &engine().addSystem<engine::UiSystem>();
        // pushFinger() divides by this same 1280 × 720, so the two must change together.
        ui_->setScreenSize({1280.0f, 720.0f});
        engine::GameObject& canvas = make("Canvas");
        canvas.addComponent<engine::Canvas>();
        // The order here fixes the indexes used throughout the tests: logs_[0] is the throttle, 1
        // the brake, 2 the horn and 3 the wheelie.
        const char* names[] = {"throttle", "brake", "horn", "wheelie"};
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& o = make(names[i], &canvas);
            auto& rt = o.addComponent<engine::RectTransform>();
            rt.anchorMin = rt.anchorMax = {0.0f, 0.0f};
            rt.pivot = {0.0f, 0.0f};
            // With anchors and pivot at zero this is the control's corner. The 200-wide controls
            // start at x = 40, 340, 640 and 940, so 100 units stay free between neighbours and no
            // point belongs to two of them.
            rt.anchoredPosition = {40.0f + 300.0f * static_cast<float>(i), 40.0f};
            rt.sizeDelta = {200.0f, 120.0f};
            o.addComponent<engine::Image>();
            o.addComponent<engine::Button>().command = names[i];
            logs_.push_back(&o.addComponent<PointerLog>());
        }
    }
    void TearDown() override {
        // SDL's queue belongs to the process and not to the fixture, so an event left over here
        // could reach the pump of the next test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Only the keycode is filled in and the scancode stays zero, so a key has to be recognised by
    // its symbol.
    void pushKey(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative number on error. A failed ASSERT leaves only this helper; the calling test runs
        // on, already marked as failed.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void pushFinger(Uint32 type, SDL_FingerID finger, engine::Vec2 canvasPoint) {
        const engine::Vec2 screen = ui_->toScreen(canvasPoint);
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        // SDL gives finger positions as fractions of the window, so a screen x of 640 becomes 0.5.
        e.tfinger.x = screen.x / 1280.0f;
        e.tfinger.y = screen.y / 720.0f;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // What SDL makes of a touch for programs that only read the mouse.
    void pushTouchMouse(Uint32 type, engine::Vec2 canvasPoint) {
        const engine::Vec2 screen = ui_->toScreen(canvasPoint);
        SDL_Event e{};
        e.type = type;
        // This id is how SDL marks a mouse event made from a touch; without it the event would
        // look like a real mouse.
        e.button.which = SDL_TOUCH_MOUSEID;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(screen.x);
        e.button.y = static_cast<Sint32>(screen.y);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The pump runs before the frame, so that the frame already sees the input queued for it. Tilt
    // tests pass their own dt because the lean changes by seconds, not by steps.
    void step(double dt = 1.0 / 60.0) {
        pump_.pump(engine());
        engine().frame(dt);
    }
    engine::Button& button(const char* name) { return *scene().find(name)->getComponent<engine::Button>(); }
    engine::Vec2 centre(const char* name) {
        return scene().find(name)->getComponent<engine::RectTransform>()->rect().center();
    }

    backends::SdlEventPump pump_{nullptr};
    engine::Input* input_ = nullptr;
    engine::UiSystem* ui_ = nullptr;
    std::vector<PointerLog*> logs_;
};

TEST_F(EventPumpTest, AKeyDoesNotPressAControlThatAPanelCovers) {
    // A panel over the horn, with a button of its own where the horn is.
    engine::GameObject& panel = make("panel", scene().find("Canvas"));
    auto& rt = panel.addComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta stretch the panel over the whole canvas.
    // As the canvas's newest child it lies over the four controls.
    rt.anchorMin = {0.0f, 0.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.sizeDelta = {0.0f, 0.0f};
    panel.addComponent<engine::Image>();
    panel.addComponent<engine::Button>().command = "menu";
    PointerLog& panelLog = panel.addComponent<PointerLog>();
    pushKey(SDLK_SPACE, true);
    step();
    pushKey(SDLK_SPACE, false);
    step();
    // The key itself must still arrive: being covered stops only the press of the control, not the
    // input service.
    EXPECT_TRUE(input_->getKeyUp("space"));
    EXPECT_EQ(logs_[2]->downs, 0) << "the covered horn";
    EXPECT_EQ(panelLog.downs + panelLog.clicks, 0) << "the panel's button under the horn";
}

TEST_F(EventPumpTest, KeysPressAndReleaseTheirControlsAsAPointerWould) {
    struct Row {
        SDL_Keycode key;
        const char* keyName;
        int control;
    };
    const Row rows[] = {{SDLK_w, "w", 0},       {SDLK_UP, "up", 0},       {SDLK_s, "s", 1},
                        {SDLK_DOWN, "down", 1}, {SDLK_SPACE, "space", 2}, {SDLK_e, "e", 3}};
    const char* names[] = {"throttle", "brake", "horn", "wheelie"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keyName);
        PointerLog& log = *logs_[static_cast<std::size_t>(row.control)];
        // The logs are never reset, and two rows share the throttle and two the brake, so each row
        // compares with the counts it started from.
        const int downs = log.downs, ups = log.ups, clicks = log.clicks;
        pushKey(row.key, true);
        step();
        EXPECT_TRUE(input_->getKey(row.keyName));
        EXPECT_EQ(log.downs, downs + 1);
        EXPECT_TRUE(button(names[row.control]).pressed());
        step();  // held: nothing more
        EXPECT_EQ(log.downs, downs + 1);
        pushKey(row.key, false);
        step();
        EXPECT_FALSE(input_->getKey(row.keyName));
        EXPECT_EQ(log.ups, ups + 1);
        EXPECT_EQ(log.clicks, clicks + 1) << "a press and release in place is a click, as with a finger";
        EXPECT_FALSE(button(names[row.control]).pressed());
    }
}

TEST_F(EventPumpTest, TwoKeysOnOneControlPressItOnce) {
    pushKey(SDLK_w, true);
    pushKey(SDLK_UP, true);
    step();
    pushKey(SDLK_w, false);
    step();
    EXPECT_TRUE(button("throttle").pressed()) << "Up still holds it";
    pushKey(SDLK_UP, false);
    step();
    // One down shows that the second key added no press, and one up shows that letting go of W,
    // with Up still held, sent no release.
    EXPECT_EQ(logs_[0]->downs, 1);
    EXPECT_EQ(logs_[0]->ups, 1);
    EXPECT_FALSE(button("throttle").pressed());
}

TEST_F(EventPumpTest, KeyForAControlThatIsNotShownIsJustAKey) {
    scene().find("wheelie")->setActive(false);
    pushKey(SDLK_e, true);
    step();
    // A hidden control must not swallow its key, so the input service still reports it.
    EXPECT_TRUE(input_->getKey("e"));
    pushKey(SDLK_e, false);
    step();
    EXPECT_EQ(logs_[3]->downs, 0);
    EXPECT_EQ(logs_[3]->ups, 0);
}

TEST_F(EventPumpTest, FingerPressesAControlOnceAndItsSynthesisedMouseIsIgnored) {
    const engine::Vec2 brake = centre("brake");
    pushFinger(SDL_FINGERDOWN, 7, brake);
    // The same touch arrives twice, as a finger and as a mouse button. A pump that took both would
    // press the brake twice.
    pushTouchMouse(SDL_MOUSEBUTTONDOWN, brake);
    step();
    EXPECT_TRUE(button("brake").pressed());
    EXPECT_EQ(logs_[1]->downs, 1);
    pushFinger(SDL_FINGERUP, 7, brake);
    pushTouchMouse(SDL_MOUSEBUTTONUP, brake);
    step();
    EXPECT_EQ(logs_[1]->downs, 1);
    EXPECT_EQ(logs_[1]->ups, 1);
    EXPECT_FALSE(button("brake").pressed());
}

TEST_F(EventPumpTest, LeftMouseButtonIsAPointerAndOtherButtonsAreNot) {
    const engine::Vec2 horn = ui_->toScreen(centre("horn"));
    // The parameter is the mouse button, while the event's own which field is the mouse's id. Zero
    // there is an ordinary mouse, not SDL_TOUCH_MOUSEID.
    const auto click = [&](Uint8 which, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.which = 0;
        e.button.button = which;
        e.button.x = static_cast<Sint32>(horn.x);
        e.button.y = static_cast<Sint32>(horn.y);
        SDL_PushEvent(&e);
    };
    click(SDL_BUTTON_RIGHT, SDL_MOUSEBUTTONDOWN);
    step();
    EXPECT_EQ(logs_[2]->downs, 0);
    // Both events wait in the queue for one step, so the right button's release directly precedes
    // the left button's press and must not disturb it.
    click(SDL_BUTTON_RIGHT, SDL_MOUSEBUTTONUP);
    click(SDL_BUTTON_LEFT, SDL_MOUSEBUTTONDOWN);
    step();
    EXPECT_TRUE(button("horn").pressed());
    click(SDL_BUTTON_LEFT, SDL_MOUSEBUTTONUP);
    step();
    EXPECT_EQ(logs_[2]->downs, 1);
    EXPECT_EQ(logs_[2]->clicks, 1);
}

TEST_F(EventPumpTest, DeviceQuitEndsTheWindowLoop) {
    auto& device = engine().addSystem<engine::Device>(engine());
    // The argument is the function that takes a screenshot; with none given, capturing has to
    // report failure.
    device.setBackend(std::make_unique<backends::SdlDeviceBackend>(nullptr));
    EXPECT_FALSE(device.captureScreenshot("shot.png")) << "no capture without a renderer";
    device.quit();
    step();
    EXPECT_TRUE(pump_.quitRequested());
}

TEST_F(EventPumpTest, VirtualTiltRampsToOneGAndBackToZero) {
    // The checks put bounds on the rate. After 0.2 s the lean must still be on the ramp, so the
    // rate may be at most 5; the A key has ten steps, or 1 s, to reach -1, so it must be at least
    // 1.
    const float rate = backends::SdlEventPump::kTiltRate;
    const double dt = 0.1;
    pushKey(SDLK_RIGHT, true);
    step(dt);
    EXPECT_NEAR(input_->acceleration().x, rate * 0.1f, 1e-4f);
    step(dt);
    EXPECT_NEAR(input_->acceleration().x, rate * 0.2f, 1e-4f);
    for (int i = 0; i < 10; ++i) step(dt);
    EXPECT_FLOAT_EQ(input_->acceleration().x, 1.0f);
    pushKey(SDLK_RIGHT, false);
    step(dt);
    // One step after the release the lean has dropped by the return rate times 0.1 s. It is then
    // given another second to reach zero and must stop there instead of swinging past it.
    EXPECT_NEAR(input_->acceleration().x, 1.0f - backends::SdlEventPump::kTiltReturnRate * 0.1f, 1e-4f);
    for (int i = 0; i < 10; ++i) step(dt);
    EXPECT_FLOAT_EQ(input_->acceleration().x, 0.0f);

    pushKey(SDLK_a, true);
    for (int i = 0; i < 10; ++i) step(dt);
    EXPECT_FLOAT_EQ(input_->acceleration().x, -1.0f);
    // Right and left together cancel: back towards upright.
    pushKey(SDLK_d, true);
    for (int i = 0; i < 10; ++i) step(dt);
    EXPECT_FLOAT_EQ(input_->acceleration().x, 0.0f);
}

TEST_F(EventPumpTest, KeysThatDoNotSteerLeaveAnOnScreenSteerButtonsLeanAlone) {
    // The steer value is set directly on the input service, with no key behind it. Pressing or
    // releasing W must not write a zero over it, which is why it is checked after both.
    input_->setVirtualSteer(1);  // a thumb on the ride's steer-right button
    pushKey(SDLK_w, true);
    for (int i = 0; i < 6; ++i) step(0.1);
    EXPECT_FLOAT_EQ(input_->acceleration().x, 1.0f);
    EXPECT_FLOAT_EQ(pump_.virtualTilt(), 1.0f);
    pushKey(SDLK_w, false);
    step(0.1);
    EXPECT_EQ(input_->virtualSteer(), 1);
}

TEST_F(EventPumpTest, GamepadTriggersAndButtonsPressControlsAndTheStickLeans) {
    const auto axis = [](SDL_GameControllerAxis which, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(which);
        e.caxis.value = value;
        SDL_PushEvent(&e);
    };
    const auto padButton = [](SDL_GameControllerButton which, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = static_cast<Uint8>(which);
        SDL_PushEvent(&e);
    };
    // 5000 of 32767 is about 0.15 of the trigger's travel, while the 30000 below is about 0.92.
    // The press threshold has to lie between them.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 5000);  // resting finger: not a press
    step();
    EXPECT_FALSE(button("throttle").pressed());
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    padButton(SDL_CONTROLLER_BUTTON_X, true);
    step();
    EXPECT_TRUE(button("throttle").pressed());
    EXPECT_TRUE(button("horn").pressed());
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    padButton(SDL_CONTROLLER_BUTTON_X, false);
    step();
    EXPECT_FALSE(button("throttle").pressed());
    EXPECT_FALSE(button("horn").pressed());
    EXPECT_EQ(logs_[0]->downs, 1);
    EXPECT_EQ(logs_[0]->ups, 1);

    axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // inside the dead zone
    step();
    EXPECT_FLOAT_EQ(input_->acceleration().x, 0.0f);
    // SDL's axis runs from -32768 to 32767; -32767 is used so that the full lean comes out as
    // exactly -1.
    axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
    step();
    EXPECT_FLOAT_EQ(input_->acceleration().x, -1.0f) << "the stick sets the lean at once";
    // The range outside the dead zone is stretched to 0..1, so the lean starts from zero at its
    // edge without a jump. If the dead zone were 0.2, half would be 0.6, and (0.6 - 0.2) / 0.8
    // gives the expected 0.5.
    const float half = backends::SdlEventPump::kStickDeadZone + (1.0f - backends::SdlEventPump::kStickDeadZone) * 0.5f;
    axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(half * 32767.0f));
    step();
    EXPECT_NEAR(input_->acceleration().x, 0.5f, 1e-3f);
}

TEST_F(EventPumpTest, TheDpadAndAStickPushedOverAreKeysForTheMenusFocus) {
    // Unlike the helper in the test before, this one takes a fraction of full travel: 0.8 becomes
    // 26213.
    const auto axis = [](SDL_GameControllerAxis which, float value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = static_cast<Uint8>(which);
        e.caxis.value = static_cast<Sint16>(value * 32767.0f);
        SDL_PushEvent(&e);
    };
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    SDL_PushEvent(&e);
    step();
    EXPECT_TRUE(input_->getKeyDown("pad left"));

    struct Case {
        SDL_GameControllerAxis axis;
        float value;
        const char* key;
        bool held;
    };
    // The rows depend on their order, as each starts from the stick state the last one left. 0.5
    // does not press from rest, yet 0.45 still counts as held after 0.8, so the key is pressed and
    // let go at different thresholds. SDL's vertical axis is positive downwards.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTY, 0.5f, "pad stick down", false},  // not far enough
        {SDL_CONTROLLER_AXIS_LEFTY, 0.8f, "pad stick down", true},
        {SDL_CONTROLLER_AXIS_LEFTY, 0.45f, "pad stick down", true},  // still held near the edge
        {SDL_CONTROLLER_AXIS_LEFTY, 0.1f, "pad stick down", false},
        {SDL_CONTROLLER_AXIS_LEFTY, -0.9f, "pad stick up", true},
        {SDL_CONTROLLER_AXIS_LEFTX, 0.9f, "pad stick right", true},
        {SDL_CONTROLLER_AXIS_LEFTX, -0.9f, "pad stick left", true},
        {SDL_CONTROLLER_AXIS_LEFTX, -0.9f, "pad stick right", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " at " << c.value);
        axis(c.axis, c.value);
        step();
        EXPECT_EQ(input_->getKey(c.key), c.held);
    }
}

TEST_F(EventPumpTest, FocusLossIsReportedOnceAndLetsGoOfHeldKeys) {
    int calls = 0;
    pump_.onFocusLost = [&calls] { ++calls; };
    pushKey(SDLK_w, true);
    pushKey(SDLK_LEFT, true);
    step();
    ASSERT_TRUE(button("throttle").pressed());
    // Minimising a window can bring both events; together they must count as one loss.
    for (Uint8 event : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }
    step();
    EXPECT_EQ(calls, 1);
    // Taking the flag also clears it, so the second call returns false.
    EXPECT_TRUE(pump_.takeFocusLost());
    EXPECT_FALSE(pump_.takeFocusLost());
    // No key-up was ever pushed: the loss of focus alone has to release the key and the control it
    // holds.
    EXPECT_FALSE(input_->getKey("w"));
    EXPECT_FALSE(button("throttle").pressed());
    // The lean was built up for a single step, so thirty steps, half a second, are ample for it to
    // run back.
    for (int i = 0; i < 30; ++i) step();
    EXPECT_FLOAT_EQ(input_->acceleration().x, 0.0f) << "the lean ends with the key";

    // Gain and loss are handled in the same step. The gain in between is what allows the next loss
    // to be reported again.
    SDL_Event gained{};
    gained.type = SDL_WINDOWEVENT;
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&gained);
    SDL_Event lost = gained;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&lost);
    step();
    EXPECT_EQ(calls, 2) << "a new loss after focus came back";
}

TEST(Accelerometer, ReadingsTurnIntoGOnTheLandscapeScreensAxes) {
    constexpr float g = SDL_STANDARD_GRAVITY;
    struct Case {
        const char* pose;
        float data[3];
        bool flipped;
        engine::Vec3 expected;
    };
    // A sensor at rest reads +g on the axis pointing up, while the result points the way gravity
    // pulls, hence the -1 for a phone lying face up. In these rows screen x is data y / g and
    // screen y is -data x / g, both with the opposite sign when flipped: -0.5 g on y gives x =
    // -0.5.
    const Case cases[] = {
        {"flat, face up", {0.0f, 0.0f, g}, false, {0.0f, 0.0f, -1.0f}},
        {"landscape, upright", {g, 0.0f, 0.0f}, false, {0.0f, -1.0f, 0.0f}},
        {"landscape, right edge dipped fully", {0.0f, g, 0.0f}, false, {1.0f, 0.0f, 0.0f}},
        {"landscape, half a g to the left", {0.0f, -0.5f * g, 0.0f}, false, {-0.5f, 0.0f, 0.0f}},
        {"flipped landscape, upright", {-g, 0.0f, 0.0f}, true, {0.0f, -1.0f, 0.0f}},
        {"flipped landscape, right edge dipped", {0.0f, -g, 0.0f}, true, {1.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const engine::Vec3 v = backends::SdlEventPump::accelerometerToScreen(c.data, c.flipped);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.pose;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.pose;
        EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.pose;
    }
}

}  // namespace
