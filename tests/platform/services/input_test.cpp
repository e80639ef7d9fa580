/*
 * Drives the input system through whole engine frames and checks what a game would read from it.
 * Key and pointer events are queued between frames and become visible when the next frame begins,
 * so these tests send events, run a frame, then query. Tilt set directly can be read at once,
 * while the virtual steer needs frames to ramp. Each test builds its own engine, so held keys and
 * calibration do not carry over.
 */
#include <gtest/gtest.h>

#include "platform/core/behaviour.hpp"
#include "platform/input/input.hpp"
#include "testing/engine_fixture.hpp"

namespace {

using engine::Input;
using engine::PointerPhase;

// The engine fixture is a base class, so it is built before the constructor registers the input
// system and binds the reference to it.
class InputTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    InputTest() : input(engine().addSystem<Input>()) {}
    Input& input;
};

// What the game sees from update() in each frame.
class KeyWatcher final : public engine::Behaviour<KeyWatcher> {
public:
    std::vector<int> downFrames;
    void update() override {
        // Records the frame number, not just a count, so a press seen twice or a frame late would
        // both show.
        if (service<Input>().getKeyDown("f9")) downFrames.push_back(static_cast<int>(time().frameCount()));
    }
};

TEST_F(InputTest, KeyDownHoldsForOneFrameOnly) {
    auto& watcher = make("watcher").addComponent<KeyWatcher>();
    frames(2);
    input.keyDown("f9");
    EXPECT_FALSE(input.getKeyDown("f9"));  // not before the next frame begins
    frames(1);
    EXPECT_TRUE(input.getKeyDown("f9"));
    EXPECT_TRUE(input.getKey("f9"));
    frames(3);
    EXPECT_FALSE(input.getKeyDown("f9"));
    EXPECT_TRUE(input.getKey("f9"));
    // The key is still held here, so this second down must not count as a new press.
    input.keyDown("f9");  // the system's key repeat while held
    frames(1);
    EXPECT_FALSE(input.getKeyDown("f9"));
    input.keyUp("f9");
    frames(1);
    EXPECT_TRUE(input.getKeyUp("f9"));
    EXPECT_FALSE(input.getKey("f9"));
    frames(1);
    EXPECT_FALSE(input.getKeyUp("f9"));
    // Two frames ran before the press, so only update() in the third saw it; the repeat added no
    // entry.
    EXPECT_EQ(watcher.downFrames, (std::vector<int>{3}));
}

TEST_F(InputTest, TapBetweenFramesCountsAsPressAndKeysIgnoreCase) {
    input.keyDown("Space");
    input.keyUp("SPACE");
    frames(1);
    EXPECT_TRUE(input.getKeyDown("space"));
    EXPECT_TRUE(input.getKeyUp("space"));
    EXPECT_FALSE(input.getKey("space"));
    // Released then pressed again before the frame: held, and no new press.
    input.keyDown("w");
    // This frame makes the key held, so the release and press below start from a held key.
    frames(1);
    input.keyUp("w");
    input.keyDown("w");
    frames(1);
    EXPECT_TRUE(input.getKey("W"));
    EXPECT_TRUE(input.getKeyUp("w"));
    EXPECT_TRUE(input.getKeyDown("w"));
    EXPECT_FALSE(input.getKeyDown("escape"));
}

TEST_F(InputTest, PointerEventsArriveInOrderForOneFrame) {
    input.pointer(0, PointerPhase::Down, {10, 20});
    input.pointer(1, PointerPhase::Down, {500, 300});
    input.pointer(0, PointerPhase::Move, {15, 25});
    input.pointer(0, PointerPhase::Up, {15, 25});
    EXPECT_TRUE(input.pointerEvents().empty());
    frames(1);
    const auto& events = input.pointerEvents();
    ASSERT_EQ(events.size(), 4u);
    const PointerPhase phases[] = {PointerPhase::Down, PointerPhase::Down, PointerPhase::Move, PointerPhase::Up};
    const int ids[] = {0, 1, 0, 0};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].phase, phases[i]) << i;
        EXPECT_EQ(events[i].pointerId, ids[i]) << i;
    }
    EXPECT_EQ(events[2].position, engine::Vec2(15, 25));
    // Sent after the four events were read: the next frame must replace them, leaving one event
    // and not five.
    input.pointer(1, PointerPhase::Up, {500, 300});
    frames(1);
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].pointerId, 1);
    frames(1);
    EXPECT_TRUE(input.pointerEvents().empty());
}

TEST_F(InputTest, SidewaysTiltIsCalibratedScaledAndHeld) {
    struct Case {
        float raw, offset, sensitivity, expected;
    };
    // Expected is (raw - offset) x sensitivity, held to 1.5 either way: (-0.2 - 0.1) x 3 = -0.9,
    // while 1.2 x 2 = 2.4 is cut to 1.5.
    const Case cases[] = {
        {0.3f, 0.0f, 1.0f, 0.3f},    {0.3f, 0.1f, 1.0f, 0.2f},  {0.3f, 0.1f, 2.0f, 0.4f},
        {-0.2f, 0.1f, 3.0f, -0.9f},  {1.2f, 0.0f, 2.0f, 1.5f},  {-1.0f, 0.2f, 4.0f, -1.5f},
        {0.1f, 0.1f, 5.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " - " << c.offset << " x " << c.sensitivity);
        input.calibrationOffset = c.offset;
        input.sensitivity = c.sensitivity;
        input.setAcceleration({c.raw, 0.25f, -0.9f});
        const engine::Vec3 a = input.acceleration();
        EXPECT_NEAR(a.x, c.expected, 1e-5f);
        EXPECT_FLOAT_EQ(a.y, 0.25f);
        EXPECT_FLOAT_EQ(a.z, -0.9f);
    }
}

// A phone's reading lands on the sensor grid, so a recorded ride plays back the same
// tilt; the other axes, and a tilt set directly (scripts, keys), stay as given.
TEST_F(InputTest, ASensorsSidewaysReadingIsKeptOnItsGrid) {
    input.setSensorAcceleration({0.30103f, 0.25f, -0.9f});
    EXPECT_FLOAT_EQ(input.rawAcceleration().x, 77.0f / Input::kSensorSteps);
    EXPECT_FLOAT_EQ(input.rawAcceleration().y, 0.25f);
    EXPECT_FLOAT_EQ(input.rawAcceleration().z, -0.9f);
    input.setAcceleration({0.30103f, 0.25f, -0.9f});
    EXPECT_FLOAT_EQ(input.rawAcceleration().x, 0.30103f);
}

TEST_F(InputTest, VirtualSteerRampsByUnscaledTimeAndEasesBack) {
    engine().time().setTimeScale(0.0f);  // a paused game still steers the same
    input.setVirtualSteer(1);
    // The lean grows by 2 per second of real time: 15 frames of 1/60 s give 0.25 x 2 = 0.5.
    for (int i = 0; i < 15; ++i) engine().frame(1.0 / 60.0);  // a quarter of a second: half way
    EXPECT_NEAR(input.acceleration().x, 0.5f, 1e-4f);
    for (int i = 0; i < 15; ++i) engine().frame(1.0 / 60.0);  // half a second: full tilt
    EXPECT_NEAR(input.acceleration().x, 1.0f, 1e-4f);
    EXPECT_TRUE(input.virtualTiltSteers());
    frames(30);
    EXPECT_FLOAT_EQ(input.acceleration().x, 1.0f) << "held to 1 g";

    input.setVirtualSteer(0);
    // Easing back runs at 4 per second, so 0.1 s takes the lean from 1.0 to 0.6.
    engine().frame(0.1);
    EXPECT_NEAR(input.acceleration().x, 0.6f, 1e-4f) << "letting go is quicker than leaning";
    frames(30);
    EXPECT_FLOAT_EQ(input.virtualTilt(), 0.0f);
    EXPECT_FALSE(input.virtualTiltSteers()) << "at rest the accelerometer reading counts again";
    input.setAcceleration({0.4f, 0.0f, -0.9f});
    EXPECT_FLOAT_EQ(input.acceleration().x, 0.4f);

    // Steering left past the range is still one step of -1 g; an analogue stick sets the lean at once.
    input.setVirtualSteer(-5);
    frames(30);
    EXPECT_FLOAT_EQ(input.acceleration().x, -1.0f);
    input.setVirtualSteerAxis(0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(input.acceleration().x, 0.5f);
    input.setVirtualSteerAxis(0.0f);

    // From full left to right: upright at the quick rate, then leaning at the slow one.
    input.setVirtualSteer(-1);
    frames(60);
    input.setVirtualSteer(1);
    // The third frame crosses upright and must split its time: two frames bring -1.0 to -0.2, 0.05
    // s more reaches zero, and the 0.05 s left leans right at 2 per second, giving 0.1.
    for (int i = 0; i < 3; ++i) engine().frame(0.1);
    EXPECT_NEAR(input.virtualTilt(), 0.1f, 1e-4f);
}

TEST_F(InputTest, ButtonsModeOverridesARealAccelerometerAndTiltModeReadsIt) {
    input.setHasAccelerometer(true);
    input.calibrationOffset = 0.1f;
    input.setAcceleration({0.6f, 0.0f, -0.8f});
    EXPECT_NEAR(input.acceleration().x, 0.5f, 1e-5f);

    input.setSteeringMode(engine::SteeringMode::Buttons);
    // Exactly zero also shows that the calibration offset of 0.1, still set, is not taken from the
    // buttons' lean.
    EXPECT_FLOAT_EQ(input.acceleration().x, 0.0f) << "the lean of the device no longer steers";
    input.setVirtualSteer(-1);
    for (int i = 0; i < 30; ++i) engine().frame(1.0 / 60.0);
    EXPECT_NEAR(input.acceleration().x, -1.0f, 1e-4f);
    // No frame runs before the next check, so sensitivity takes effect on reading. It scales the
    // lean after that is held to 1, hence -1.2.
    input.sensitivity = 1.2f;
    EXPECT_NEAR(input.acceleration().x, -1.2f, 1e-4f) << "the sensitivity applies to the buttons too";

    input.sensitivity = 1.0f;
    input.setVirtualSteer(0);
    input.setSteeringMode(engine::SteeringMode::Tilt);
    // Half a second is more than the quarter the lean needs to return to zero. The reading of 0.6
    // set earlier was kept through buttons mode, so 0.6 - 0.1 = 0.5 comes back.
    frames(30);
    EXPECT_NEAR(input.acceleration().x, 0.5f, 1e-5f);
}

}  // namespace
