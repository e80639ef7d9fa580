#pragma once
// Drains SDL's event queue into the input service each frame: keys (lower-case
// names), the mouse and touches as pointers, the accelerometer where the device
// has one (and tells the input service it has one), the arrow keys / A-D as
// the input service's virtual steer, and the keys that press the on-screen
// controls ("throttle", "brake", "horn", "wheelie") as a finger pressing their
// centre would. A gamepad's left stick sets the virtual tilt directly and its
// triggers and buttons press the same controls. F11 and Alt+Enter switch fullscreen (remembered in the
// settings store when the engine has one, as is the windowed size). Focus loss
// and going to the background come out as one platform event.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace backends {
using engine::Vec3;
}

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace backends {

using engine::Vec2;

class SdlWindow;

class SdlEventPump {
public:
    // Virtual tilt speed (the input service ramps it): a full 1 g lean takes
    // half a second; letting go takes a quarter (engine::Input's rates).
    static constexpr float kTiltRate = 2.0f;  // g per second, engine::Input::kVirtualTiltRate
    static constexpr float kTiltReturnRate = 4.0f;
    // Pointer ids: the mouse is 0, fingers count up from 1, key-pressed controls from 100.
    static constexpr int kMousePointer = 0;
    static constexpr int kFirstControlPointer = 100;

    // The window may be null (events only; pointers then map through the UI's screen size).
    explicit SdlEventPump(SdlWindow* window);
    ~SdlEventPump();
    SdlEventPump(const SdlEventPump&) = delete;
    SdlEventPump& operator=(const SdlEventPump&) = delete;

    // Stick travel ignored around the centre, and trigger travel that counts as a press.
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr float kTriggerPress = 0.35f;
    // Past these the left stick presses its "pad stick ..." keys; below the second it lets go.
    static constexpr float kStickKeyPress = 0.6f;
    static constexpr float kStickKeyRelease = 0.35f;

    // Handles every queued event. The virtual tilt moves in the input service's
    // next beginFrame, by that frame's time.
    void pump(engine::Engine& engine);

    // A key as if typed on the keyboard (the script driver's `key` in a window):
    // F11 switches fullscreen and the bound keys press the on-screen controls.
    void injectKey(engine::Engine& engine, std::string_view name, bool down);

    bool quitRequested() const { return quit_; }
    // True once after the window lost focus or the app went to the background.
    bool takeFocusLost();
    // Called at the moment focus is lost (once per loss).
    std::function<void()> onFocusLost;

    // The input service's virtual tilt as of the last pump.
    float virtualTilt() const { return tilt_; }

    // An accelerometer reading as SDL gives it (m/s², the upright device's axes:
    // x right, y to the top, z out of the screen; resting reads +9.8 upwards)
    // in g on the landscape screen's axes: x sideways (positive when the right
    // edge dips), y up the screen, z into it; lying flat face up reads (0, 0, -1).
    // `flipped` is landscape the other way round (the device's top to the right).
    static Vec3 accelerometerToScreen(const float data[3], bool flipped);

private:
    struct Control {
        std::string_view name;
        int held = 0;  // keys holding it down
        bool down = false;
        Vec2 position{0.0f};
    };
    struct Finger {
        std::int64_t sdlId = 0;
        int pointerId = 0;
    };

    void key(engine::Engine& engine, std::string_view name, bool down);
    void stickKeys(engine::Engine& engine, int axis, float value);
    void toggleFullscreen(engine::Engine& engine);
    void openPad(int deviceIndex);
    void pressControl(engine::Engine& engine, std::size_t index, bool down);
    void focusLost(engine::Engine& engine);
    Vec2 screenSize(const engine::Engine& engine) const;
    int fingerPointer(std::int64_t sdlId, bool allocate);

    SdlWindow* window_;
    std::vector<Control> controls_;
    std::vector<std::string> heldKeys_;
    std::vector<Finger> fingers_;
    std::vector<void*> pads_;     // SDL_GameController
    std::vector<void*> sensors_;  // SDL_Sensor, accelerometers
    std::vector<std::int32_t> sensorIds_;
    bool sensorsReady_ = false;
    int tiltLeft_ = 0, tiltRight_ = 0;
    int keySteer_ = 0;  // the direction last given to the input service by the keys
    float tilt_ = 0.0f;
    const engine::Input* toldAccelerometer_ = nullptr;  // the input service told whether a sensor is open
    float stick_ = 0.0f;  // the left stick, past the dead zone, -1 … 1
    bool stickHeld_[2][2] = {};  // axis (x, y) × side (left/up, right/down): its key is held
    bool padsReady_ = false;
    bool mouseDown_ = false;
    bool quit_ = false;
    bool focusLost_ = false;
    bool focusReported_ = false;
};

}  // namespace backends
