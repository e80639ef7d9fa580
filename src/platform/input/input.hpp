#pragma once
// Device input as the game reads it: the accelerometer's sideways tilt in g
// (or a virtual tilt steered by keys, a stick or on-screen buttons), keys held
// and pressed this frame, and pointers (touches and the mouse) in screen
// pixels. Backends (the SDL window, the headless injector) feed it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/time/engine.hpp"

namespace engine {

enum class PointerPhase { Down, Move, Up };

// How a player with an accelerometer steers: by leaning the device, or by the
// on-screen left/right buttons (which drive the virtual tilt).
enum class SteeringMode { Tilt, Buttons };

struct KeyInput {
    std::string key;  // lower-case
    bool down = false;
};

struct PointerInput {
    int pointerId = 0;
    PointerPhase phase = PointerPhase::Down;
    Vec2 position{0.0f};  // screen pixels, origin top-left
};

class Input final : public EngineSystem {
public:
    // Acceleration in g; x is the landscape screen's sideways axis, after
    // calibration and sensitivity. While the virtual tilt steers, x is that tilt
    // times the sensitivity (no calibration: it rests at 0) and y, z follow it.
    Vec3 acceleration() const;

    // The device has a real accelerometer (the backend says so when it opens one).
    bool hasAccelerometer() const { return hasAccelerometer_; }
    void setHasAccelerometer(bool has) { hasAccelerometer_ = has; }
    SteeringMode steeringMode() const { return steeringMode_; }
    void setSteeringMode(SteeringMode mode) { steeringMode_ = mode; }

    // The virtual tilt: -1 steers left, +1 right, 0 lets go. It leans at
    // kVirtualTiltRate g/s by unscaled frame time (so it works in a paused or
    // slowed game), held to +-1: a held key is at full tilt after half a second.
    // It comes back towards upright twice as fast, so a short tap is a small,
    // quick move (about a lane at most) with no long drift after the key is up.
    static constexpr float kVirtualTiltRate = 2.0f;
    static constexpr float kVirtualTiltReturnRate = 4.0f;
    void setVirtualSteer(int direction);
    // The virtual tilt after `dt` s heading for `target` (-1, 0 or 1).
    static float nextVirtualTilt(float tilt, float target, float dt);
    int virtualSteer() const { return steerDirection_; }
    // An analogue lean (a gamepad stick, -1 ... 1) that sets the virtual tilt at
    // once while it is off centre; 0 hands back to the ramp.
    void setVirtualSteerAxis(float value);
    float virtualTilt() const { return virtualTilt_; }
    // True when the virtual tilt, not the accelerometer reading, gives the sideways
    // axis: always in Buttons mode on a device with an accelerometer, otherwise
    // while something steers it or it is still easing back.
    bool virtualTiltSteers() const;

    // Key names are lower-case: "f9", "escape", "space", "w", "up", ... (any case is accepted).
    // getKeyDown and getKeyUp hold for the one frame that received the press or
    // release; a press and release between two frames still counts as a press.
    bool getKey(std::string_view key) const;
    bool getKeyDown(std::string_view key) const;
    bool getKeyUp(std::string_view key) const;

    // Mouse-wheel notches turned since the previous frame (up / away from the player is positive).
    float wheel() const { return wheel_; }

    // Pointer events that arrived since the previous frame, in order.
    const std::vector<PointerInput>& pointerEvents() const { return frameEvents_; }
    // Key presses and releases that arrived since the previous frame, in order.
    const std::vector<KeyInput>& keyEvents() const { return frameKeys_; }

    // Feeding it (backends and tests). Events queue until the next frame begins.
    void setAcceleration(Vec3 g) { rawAcceleration_ = g; }
    // A phone's sensor: the sideways reading is kept on a grid of 1/kSensorSteps g,
    // finer than a hand holds a phone, so a recorded ride codes it in a byte a frame.
    static constexpr float kSensorSteps = 256.0f;
    void setSensorAcceleration(Vec3 g);
    Vec3 rawAcceleration() const { return rawAcceleration_; }
    void keyDown(std::string_view key);
    void keyUp(std::string_view key);
    void pointer(int pointerId, PointerPhase phase, Vec2 screenPosition);
    void scroll(float notches) {
        if (!replaying()) queuedWheel_ += notches;
    }

    // The player's rest angle (subtracted from the sideways tilt) and a gain;
    // the result is held to +-kMaxTilt g.
    float calibrationOffset = 0.0f;
    float sensitivity = 1.0f;
    static constexpr float kMaxTilt = 1.5f;

    // A replay steers: the sideways tilt is this, whatever the device says, and the
    // devices' keys, pointers and wheel are dropped; the replay's own presses come in
    // through the replay* calls. nullopt hands back to the devices.
    void setReplayTilt(std::optional<float> tilt);
    bool replaying() const { return replayTilt_.has_value(); }
    void replayKey(std::string_view key, bool down);
    void replayPointer(int pointerId, PointerPhase phase, Vec2 screenPosition);
    // What the devices pressed while a replay played (keys going down, pointers going
    // down, in screen pixels), kept for whoever drives the replay; taking them empties them.
    struct HeldBack {
        std::vector<std::string> keys;
        std::vector<Vec2> taps;
    };
    HeldBack takeHeldBack() { return std::exchange(heldBack_, {}); }
    // Forgets what was queued since the last frame.
    void dropQueued();

    void beginFrame(Engine& engine) override;

private:
    using KeyEvent = KeyInput;

    Vec3 rawAcceleration_{0.0f, 0.0f, -1.0f};
    bool hasAccelerometer_ = false;
    SteeringMode steeringMode_ = SteeringMode::Tilt;
    int steerDirection_ = 0;
    float steerAxis_ = 0.0f;
    float virtualTilt_ = 0.0f;
    std::vector<std::string> held_;
    std::vector<std::string> down_, up_;
    std::vector<KeyEvent> queuedKeys_, frameKeys_;  // in arrival order: a tap is a press, then a release
    std::optional<float> replayTilt_;
    HeldBack heldBack_;
    std::vector<PointerInput> queued_, frameEvents_;
    float queuedWheel_ = 0.0f, wheel_ = 0.0f;
};

}  // namespace engine
