/*
 * Turns queued SDL events into key, pointer, tilt and focus calls on the engine's services, one
 * drain of the queue per pump(). Keyboard keys enter through injectKey(), while pad buttons,
 * triggers and a pushed stick go straight to key(). That method keeps the one list of held names
 * and drops repeats, so the counters behind steering and the on-screen controls stay balanced.
 * From those counters it calls pressControl(), which plays a finger on the UI element of that
 * name. Losing focus sends held keys through the same release path, then reports the loss once
 * until focus returns.
 */
#include "backends/sdl/sdl_event_pump.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "backends/sdl/sdl_window.hpp"
#include "backends/sdl/window_prefs.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"

namespace backends {

namespace {

// `control` is an index into kControlNames, and so into controls_, which the constructor fills in
// the same order.
struct KeyBinding {
    std::string_view key;
    std::size_t control;
};
// The order is fixed by the numbers in kControlKeys, and a control's pointer id is
// kFirstControlPointer plus its place here: the horn, at 2, is pointer 102.
constexpr std::string_view kControlNames[] = {"throttle", "brake", "horn", "wheelie"};
constexpr KeyBinding kControlKeys[] = {
    {"w", 0},
    {"up", 0},
    {"s", 1},
    {"down", 1},
    {"space", 2},
    {"e", 3},
    {"pad trigger right", 0},
    {"pad trigger left", 1},
    {"pad a", 0},
    {"pad b", 1},
    {"pad x", 2},
    {"pad y", 3},
};

// Null means the button has no key name, and pump() then ignores it.
const char* padButtonName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "pad a";
        case SDL_CONTROLLER_BUTTON_B: return "pad b";
        case SDL_CONTROLLER_BUTTON_X: return "pad x";
        case SDL_CONTROLLER_BUTTON_Y: return "pad y";
        case SDL_CONTROLLER_BUTTON_START: return "pad start";
        case SDL_CONTROLLER_BUTTON_BACK: return "pad back";
        // The d-pad moves the menus' focus; the ride binds nothing to it.
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "pad up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "pad down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "pad left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "pad right";
        default: return nullptr;
    }
}

// The header repeats these rates as plain numbers so that it need not include the input service; a
// change on one side alone stops the build here.
static_assert(SdlEventPump::kTiltRate == engine::Input::kVirtualTiltRate);
static_assert(SdlEventPump::kTiltReturnRate == engine::Input::kVirtualTiltReturnRate);

// Sint16 reaches one step further down than up: -32768 / 32767 is just below -1, so the clamp is
// needed to keep the range symmetric.
float axisValue(Sint16 raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

// Gives the lower-case form of SDL's key name, which the binding table and the tilt keys are
// compared with. The result is empty for a key SDL has no name for.
std::string keyName(SDL_Keycode code) {
    // A phone's back button is the desktop's Escape.
    if (code == SDLK_AC_BACK) return "escape";
    std::string name = SDL_GetKeyName(code);
    // tolower is undefined for negative values, and the bytes of a non-ASCII key name are negative
    // where char is signed, hence the cast.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// The active UI element of that name (a scene object with a RectTransform).
const engine::RectTransform* uiElement(engine::Engine& engine, std::string_view name) {
    if (!engine.hasScene()) return nullptr;
    for (const auto& object : engine.scene().objects()) {
        // An object about to be removed or switched off is passed over, and the search goes on, so
        // a live one of the same name later in the list is still found.
        if (object->name() != name || object->removalPending() || !object->activeInHierarchy()) continue;
        if (const auto* rt = object->getComponent<engine::RectTransform>()) return rt;
    }
    return nullptr;
}

}  // namespace

// A subsystem that fails to start only leaves its flag false, and the pump works on without pads
// or sensors. Pads are not opened here: SDL announces them, including those already plugged in, by
// SDL_CONTROLLERDEVICEADDED events.
SdlEventPump::SdlEventPump(SdlWindow* window) : window_(window) {
    for (std::string_view name : kControlNames) controls_.push_back({name});
    padsReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    sensorsReady_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    for (int i = 0; sensorsReady_ && i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* sensor = SDL_SensorOpen(i)) {
            sensors_.push_back(sensor);
            // Sensor events carry the instance id, not the index used for opening, so the id is
            // kept for pump() to match against.
            sensorIds_.push_back(SDL_SensorGetInstanceID(sensor));
        }
    }
}

Vec3 SdlEventPump::accelerometerToScreen(const float data[3], bool flipped) {
    const float g = SDL_STANDARD_GRAVITY;
    // Landscape puts the device's top to the left: the screen's right is the device's -y, its up the device's +x.
    const float sign = flipped ? -1.0f : 1.0f;
    // Held upright in unflipped landscape, the device reads about +9.8 on its x axis, which gives
    // y = -1 here: the result points the way gravity pulls, opposite to SDL's reading. Turning the
    // device round flips x and y, but not z.
    return {sign * data[1] / g, -sign * data[0] / g, -data[2] / g};
}

// Handles are closed before their subsystem goes. SDL counts subsystem starts, so only those that
// succeeded here are given back.
SdlEventPump::~SdlEventPump() {
    for (void* pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (padsReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    for (void* sensor : sensors_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor));
    if (sensorsReady_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

void SdlEventPump::openPad(int deviceIndex) {
    if (!padsReady_ || !SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) pads_.push_back(pad);
}

bool SdlEventPump::takeFocusLost() { return std::exchange(focusLost_, false); }

// Touches arrive as fractions of the window and need a size to become pixels. The fixed size is
// the last resort, with neither a window nor a UI.
Vec2 SdlEventPump::screenSize(const engine::Engine& engine) const {
    if (window_) return window_->size();
    if (const auto* ui = engine.services().find<engine::UiSystem>()) return ui->screenSize();
    return {1280.0f, 720.0f};
}

void SdlEventPump::pump(engine::Engine& engine) {
    auto* input = engine.services().find<engine::Input>();
    // Set before the events are handled, so that presses on controls in this drain are hit-tested
    // against the window's present size.
    if (auto* ui = engine.services().find<engine::UiSystem>(); ui && window_) ui->setScreenSize(window_->size());
    // Told once per input service; if the engine later has a different one, the pointer differs
    // and that one is told too.
    if (input && toldAccelerometer_ != input) {
        input->setHasAccelerometer(!sensors_.empty());
        toldAccelerometer_ = input;
    }

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Repeats must stop here: key() would drop them, but Alt+Enter below does not
                // check whether the key was held and would switch fullscreen on each one.
                if (e.key.repeat) break;
                const bool down = e.type == SDL_KEYDOWN;
                const SDL_Keycode sym = e.key.keysym.sym;
                if (down && sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)) toggleFullscreen(engine);
                const std::string name = keyName(sym);
                if (!name.empty()) injectKey(engine, name, down);
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID || !input) break;
                float notches = e.wheel.preciseY;
                // With the system's reversed scrolling SDL delivers the opposite sign; turning it
                // back makes one direction mean the same on all setups.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                input->scroll(notches);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches already arrive as fingers.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !input) break;
                mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
                input->pointer(kMousePointer, mouseDown_ ? engine::PointerPhase::Down : engine::PointerPhase::Up,
                               {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                // The mouse counts as a finger, so it moves the pointer only while the left button
                // is down; hovering sends nothing.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_ || !input) break;
                input->pointer(kMousePointer, engine::PointerPhase::Move,
                               {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (!input) break;
                // Only a touch's start may take a new pointer id. A move or lift of a finger not
                // on the list gives -1 and is dropped.
                const int id = fingerPointer(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                const Vec2 size = screenSize(engine);
                // SDL gives touches from 0 to 1: (0.5, 0.25) in a 1280x720 window becomes (640,
                // 180).
                const Vec2 p{e.tfinger.x * size.x, e.tfinger.y * size.y};
                const auto phase = e.type == SDL_FINGERDOWN ? engine::PointerPhase::Down
                                   : e.type == SDL_FINGERUP ? engine::PointerPhase::Up
                                                            : engine::PointerPhase::Move;
                input->pointer(id, phase, p);
                if (e.type == SDL_FINGERUP) {
                    // Forgetting the finger after its Up frees the pointer id for the next touch.
                    std::erase_if(fingers_, [&](const Finger& f) { return f.sdlId == e.tfinger.fingerId; });
                }
                break;
            }
            case SDL_SENSORUPDATE:
                // The input service chooses between this reading and the virtual tilt.
                if (input && std::find(sensorIds_.begin(), sensorIds_.end(), e.sensor.which) != sensorIds_.end()) {
                    const bool flipped = SDL_GetDisplayOrientation(0) == SDL_ORIENTATION_LANDSCAPE_FLIPPED;
                    input->setSensorAcceleration(accelerometerToScreen(e.sensor.data, flipped));
                }
                break;
            case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // The removal event names the pad by instance id, whereas the added event gave a
                // device index. Closing and dropping the handle together keeps the destructor from
                // closing it again.
                std::erase_if(pads_, [&](void* pad) {
                    auto* p = static_cast<SDL_GameController*>(pad);
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) != e.cdevice.which) return false;
                    SDL_GameControllerClose(p);
                    return true;
                });
                // The tilt is a single value shared by the pads, so it is centred here lest a lean
                // outlast the pad that made it.
                stick_ = 0.0f;
                if (input) input->setVirtualSteerAxis(stick_);
                break;
            case SDL_CONTROLLERAXISMOTION: {
                const float v = axisValue(e.caxis.value);
                // Both axes give menu keys, but only the horizontal one also steers, in the branch
                // below.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                    stickKeys(engine, e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1, v);
                }
                // Subtracting the dead zone avoids a jump at its edge: 0.575 becomes (0.575 -
                // 0.15) / 0.85 = 0.5, and full travel still gives 1.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    // Past the dead zone the stick's travel maps onto the whole tilt range.
                    stick_ = std::abs(v) <= kStickDeadZone
                                 ? 0.0f
                                 : std::copysign((std::abs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
                    if (input) input->setVirtualSteerAxis(stick_);
                } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                    // Gamepad inputs are keys of their own names, bound to the controls like W or Space.
                    key(engine, "pad trigger right", v > kTriggerPress);
                } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
                    // This runs on each trigger movement; key() ignores the repeats, so only
                    // crossing kTriggerPress has an effect.
                    key(engine, "pad trigger left", v > kTriggerPress);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (const char* name = padButtonName(e.cbutton.button)) {
                    key(engine, name, e.type == SDL_CONTROLLERBUTTONDOWN);
                }
                break;
            case SDL_WINDOWEVENT:
                // One loss can bring several of these events; focusLost() reports the first and
                // stays silent until focusReported_ is cleared below.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    focusLost(engine);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    focusReported_ = false;
                } else if (e.window.event == SDL_WINDOWEVENT_RESIZED && window_ && !window_->fullscreen()) {
                    if (auto* store = engine.services().find<engine::SettingsStore>()) rememberWindow(*store, *window_);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: focusLost(engine); break;
            case SDL_APP_DIDENTERFOREGROUND: focusReported_ = false; break;
            default: break;
        }
    }

    tilt_ = input ? input->virtualTilt() : 0.0f;
}

// `axis` is 0 for x and 1 for y, where SDL counts downwards as positive. At x = -0.7 "pad stick
// left" goes down, at -0.5 it is still held, and at -0.3 it is released. A quick flick across can
// release one side and press the other in the same call.
void SdlEventPump::stickKeys(engine::Engine& engine, int axis, float value) {
    // The stick pushed well over is a key of its own (the menus step their focus with
    // it); it lets go nearer the middle, so a stick resting near the edge does not chatter.
    constexpr std::string_view kNames[2][2] = {{"pad stick left", "pad stick right"}, {"pad stick up", "pad stick down"}};
    for (int side = 0; side < 2; ++side) {
        const float along = side == 0 ? -value : value;
        bool& held = stickHeld_[axis][side];
        if (!held && along > kStickKeyPress) {
            held = true;
            key(engine, kNames[axis][side], true);
        } else if (held && along < kStickKeyRelease) {
            held = false;
            key(engine, kNames[axis][side], false);
        }
    }
}

// The held check has to come before key(), which puts the name on the list; it makes a held F11
// switch once, even if the caller repeats the down.
void SdlEventPump::injectKey(engine::Engine& engine, std::string_view name, bool down) {
    if (down && name == "f11" && std::find(heldKeys_.begin(), heldKeys_.end(), name) == heldKeys_.end()) {
        toggleFullscreen(engine);
    }
    key(engine, name, down);
}

// The store is written after the switch, so it records the new state. Without a window this does
// nothing.
void SdlEventPump::toggleFullscreen(engine::Engine& engine) {
    if (!window_) return;
    window_->toggleFullscreen();
    if (auto* store = engine.services().find<engine::SettingsStore>()) rememberWindow(*store, *window_);
}

// The common path for keyboard, pad and scripted keys. Only a real change of state gets past the
// check on heldKeys_, so each +1 on the counters below is matched by one -1 and they cannot drop
// below zero.
void SdlEventPump::key(engine::Engine& engine, std::string_view name, bool down) {
    auto* input = engine.services().find<engine::Input>();
    const auto held = std::find(heldKeys_.begin(), heldKeys_.end(), name);
    if (down == (held != heldKeys_.end())) return;  // a second down (or an up for a key not held) changes nothing
    if (down)
        heldKeys_.emplace_back(name);
    else
        heldKeys_.erase(held);
    if (input) {
        if (down)
            input->keyDown(name);
        else
            input->keyUp(name);
    }
    const int delta = down ? 1 : -1;
    // Counts rather than flags, because two keys share a side: with Left and A both down, letting
    // go of one still steers left. Holding both sides gives 0.
    if (name == "left" || name == "a") tiltLeft_ += delta;
    if (name == "right" || name == "d") tiltRight_ += delta;
    // Only a change is passed on, so the keys do not cancel an on-screen steer button.
    const int steer = (tiltRight_ > 0 ? 1 : 0) - (tiltLeft_ > 0 ? 1 : 0);
    if (steer != keySteer_) {
        keySteer_ = steer;
        if (input) input->setVirtualSteer(steer);
    }
    for (const KeyBinding& b : kControlKeys) {
        if (b.key != name) continue;
        Control& c = controls_[b.control];
        c.held += delta;
        // With W and Up held the count is 2, and releasing W leaves the throttle down. If an
        // earlier press was refused because the control was hidden, `down` is still false, so the
        // next key change that leaves the count above zero tries again.
        if ((c.held > 0) != c.down) pressControl(engine, b.control, c.held > 0);
    }
}

// Acts as one finger per control, with its own pointer id. The release goes to the position stored
// at the press, so it still ends properly when the control has since moved or vanished.
void SdlEventPump::pressControl(engine::Engine& engine, std::size_t index, bool down) {
    Control& c = controls_[index];
    auto* input = engine.services().find<engine::Input>();
    const int pointerId = kFirstControlPointer + static_cast<int>(index);
    if (!down) {
        if (c.down && input) input->pointer(pointerId, engine::PointerPhase::Up, c.position);
        c.down = false;
        return;
    }
    const engine::RectTransform* element = uiElement(engine, c.name);
    if (!element || !input) return;  // no such control on screen now: the key is just a key
    const Vec2 centre = element->rect().center();
    if (const auto* ui = engine.services().find<engine::UiSystem>()) {
        // A control that is hidden or covered (a panel over the pedals) is not pressed:
        // the press would land on whatever is on top.
        const engine::GameObject* hit = ui->hitTest(engine.scene(), centre);
        bool onControl = false;
        // The topmost hit may be a child of the control, such as a label on it, so the parents are
        // climbed until the control itself is met or the root is passed.
        for (; hit && !onControl; hit = hit->parent()) onControl = hit == &element->gameObject();
        if (!onControl) return;
        c.position = ui->toScreen(centre);
    } else {
        const Vec2 size = screenSize(engine);
        // Without a UI, the layout is taken as 1280x720 with y upwards, while pointers count y
        // downwards. A centre at (320, 180) on a 2560x1440 screen becomes (640, 1080).
        c.position = {centre.x / 1280.0f * size.x, (1.0f - centre.y / 720.0f) * size.y};
    }
    input->pointer(pointerId, engine::PointerPhase::Down, c.position);
    // Set only once the Down has been sent; the refusals above leave it false, so no Up follows a
    // press that never happened.
    c.down = true;
}

void SdlEventPump::focusLost(engine::Engine& engine) {
    // Keys held when the window goes away never send their release: let go of them now.
    while (!heldKeys_.empty()) {
        // This must be a copy: key() erases the list's own string and goes on comparing the name
        // afterwards. That erasure is also what ends the loop.
        const std::string name = heldKeys_.back();
        key(engine, name, false);
    }
    // The button's release may go to another window, so the drag is ended here, at the last mouse
    // position SDL knows.
    if (mouseDown_) {
        mouseDown_ = false;
        if (auto* input = engine.services().find<engine::Input>()) {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            input->pointer(kMousePointer, engine::PointerPhase::Up, {static_cast<float>(x), static_cast<float>(y)});
        }
    }
    // Checked after the releases, so they happen even on a repeated loss, and the callback runs
    // with no key or mouse button still held.
    if (focusReported_) return;
    focusReported_ = true;
    focusLost_ = true;
    if (onFocusLost) onFocusLost();
}

// Maps SDL's arbitrary finger ids to small pointer ids, or gives -1 for an unknown finger when
// `allocate` is false.
int SdlEventPump::fingerPointer(std::int64_t sdlId, bool allocate) {
    for (const Finger& f : fingers_) {
        if (f.sdlId == sdlId) return f.pointerId;
    }
    if (!allocate) return -1;
    // Takes the lowest free number: with fingers 1 and 2 down, lifting the first lets the next
    // touch be 1 again, while 2 keeps its id.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.pointerId == id; })) ++id;
    fingers_.push_back({sdlId, id});
    return id;
}

}  // namespace backends
