// The browser's side of the window run: the page's animation frames drive the
// game, and the page (web/bridge.js) reaches the game through the few functions
// below.
#include <emscripten.h>

// EM_ASM's JavaScript names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include "app/frame_loop.hpp"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "app/game_setup.hpp"
#include "backends/web/web_device_backend.hpp"
#include "content/menu_input_settings.hpp"
#include "content/menu_store_banner.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"
#include "replay/replay_codec.hpp"
#include "replay/watch_requests.hpp"

namespace app {
namespace {

engine::Engine* running = nullptr;
std::function<void(double)> runningFrame;
std::string shownScene;
// A touch screen without motion readings (no permission, no sensor, a page that
// is not secure) steers by the on-screen buttons, whatever was chosen before.
bool steerByButtonsOnly = false;

engine::Input* input() { return running ? running->services().find<engine::Input>() : nullptr; }

// Readings that begin mid-ride take the steer buttons away, as the next ride
// would not build them.
void hideSteerButtons() {
    if (!running || !running->hasScene()) return;
    for (const auto& object : running->scene().objects()) {
        if (object && (object->name() == "steerleft" || object->name() == "steerright")) object->setActive(false);
    }
}

void browserFrame() {
    if (running->quitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (auto* in = input(); in && steerByButtonsOnly && in->steeringMode() != engine::SteeringMode::Buttons) {
        in->setSteeringMode(engine::SteeringMode::Buttons);
    }
    runningFrame(0.0);
    // The page saves the store's folder to IndexedDB when its files changed.
    EM_ASM({ if (Module.lanesplitAfterFrame) Module.lanesplitAfterFrame(); });
    // ... and notes when a scene's first frame was drawn (the browser test waits for them).
    if (running->hasScene() && running->scene().name() != shownScene) {
        shownScene = running->scene().name();
        EM_ASM({ if (Module.lanesplitSceneShown) Module.lanesplitSceneShown(UTF8ToString($0)); }, shownScene.c_str());
    }
}

}  // namespace

void runFrames(engine::Engine& engine, const std::function<void(double)>& frame) {
    // Before the menu is built, so it knows there is no quitting a tab.
    engine.services().get<engine::Device>().setBackend(std::make_unique<backends::WebDeviceBackend>());
    running = &engine;
    runningFrame = frame;
    // The menu's SAVE shares a kept ride as a link to this page (web/bridge.js).
    if (auto* requests = engine.services().find<replay::WatchRequests>()) {
        requests->share = [](std::span<const std::uint8_t> bytes) {
            const std::string link = replay::toBase64Url(bytes);
            EM_ASM({ if (Module.lanesplitShareReplay) Module.lanesplitShareReplay(UTF8ToString($0)); }, link.c_str());
        };
    }
    // Never returns: the callers' locals stay alive for the page's whole life.
    emscripten_set_main_loop(browserFrame, 0, 1);
}

}  // namespace app

extern "C" {

// The page was hidden (another tab, the phone's home screen): like focus loss.
EMSCRIPTEN_KEEPALIVE void lanesplit_page_hidden() {
    if (app::running) app::pauseRide(*app::running);
}

// The page is being hidden or left: the running score, kept lazily, goes into the
// file now, so the copy the page makes to IndexedDB right after holds it.
EMSCRIPTEN_KEEPALIVE void lanesplit_save_now() {
    if (!app::running) return;
    if (auto* store = app::running->services().find<engine::SettingsStore>()) store->saveNow();
}

// A DeviceMotion reading, already turned to the landscape screen's axes, in g.
// Readings hand the steering back to the player's own choice (or the first-launch question).
EMSCRIPTEN_KEEPALIVE void lanesplit_tilt(float x, float y, float z) {
    engine::Input* input = app::input();
    if (!input) return;
    if (!input->hasAccelerometer()) {
        input->setHasAccelerometer(true);
        if (app::steerByButtonsOnly) {
            app::steerByButtonsOnly = false;
            input->setSteeringMode(engine::SteeringMode::Tilt);
            if (const auto* store = app::running->services().find<engine::SettingsStore>()) {
                content::loadInputSettings(*store, *input);
            }
            if (input->steeringMode() == engine::SteeringMode::Tilt) app::hideSteerButtons();
        }
    }
    input->setSensorAcceleration({x, y, z});
}

// The page found no motion readings on a touch screen.
EMSCRIPTEN_KEEPALIVE void lanesplit_no_tilt() {
    if (engine::Input* input = app::input(); !input || !input->hasAccelerometer()) app::steerByButtonsOnly = true;
}

// The phone's back button: the game's back key, as Escape is on a desktop.
EMSCRIPTEN_KEEPALIVE void lanesplit_back() {
    if (engine::Input* input = app::input()) {
        input->keyDown("escape");
        input->keyUp("escape");
    }
}

// Why progress is not being saved (another tab holds it), for the menu's banner.
EMSCRIPTEN_KEEPALIVE void lanesplit_store_message(const char* text);

// A "#replay=" link's text (URL-safe base64): checked whole, then watched as the
// menu's WATCH would. A bad link is one message on the menu's banner and nothing else.
EMSCRIPTEN_KEEPALIVE bool lanesplit_watch_link(const char* text) {
    auto* requests = app::running ? app::running->services().find<replay::WatchRequests>() : nullptr;
    std::vector<std::uint8_t> bytes;
    std::string problem;
    if (!text || !replay::fromBase64Url(text, bytes)) {
        problem = "not a replay link";
    } else if (const auto decoded = replay::decodeReplay(bytes); std::holds_alternative<replay::ReplayError>(decoded)) {
        problem = std::get<replay::ReplayError>(decoded).message;
    }
    if (!problem.empty() || !requests) {
        lanesplit_store_message(("This replay link cannot be watched: " + (problem.empty() ? "the game is not ready" : problem) + ".").c_str());
        return false;
    }
    requests->ask(std::move(bytes));
    return true;
}

EMSCRIPTEN_KEEPALIVE void lanesplit_store_message(const char* text) {
    auto& messages = content::StoreBanner::openMessages;
    if (std::find(messages.begin(), messages.end(), text) == messages.end()) messages.emplace_back(text);
}

// Where a finger would tap the topmost active button with this command: its centre
// in the window's (CSS) pixels, left in Module.lanesplitButtonX and Y. False when
// there is none. For the page's tests, like the two below.
EMSCRIPTEN_KEEPALIVE bool lanesplit_find_button(const char* command) {
    if (!app::running) return false;
    auto* ui = app::running->services().find<engine::UiSystem>();
    engine::Button* button = ui ? ui->findButton(command) : nullptr;
    const auto* rect = button ? button->gameObject().getComponent<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    const engine::Vec2 at = ui->toScreen(rect->rect().center());
    EM_ASM({
        Module.lanesplitButtonX = $0;
        Module.lanesplitButtonY = $1;
    }, at.x, at.y);
    return true;
}

// Whether an active object of this name is in the scene.
EMSCRIPTEN_KEEPALIVE bool lanesplit_object_active(const char* name) {
    return app::running && app::running->hasScene() && app::running->scene().find(name) != nullptr;
}

// The text of the active label of this name ("" when none). For the page's tests.
EMSCRIPTEN_KEEPALIVE const char* lanesplit_text(const char* name) {
    static std::string text;
    text.clear();
    engine::GameObject* object = app::running && app::running->hasScene() ? app::running->scene().find(name) : nullptr;
    if (const auto* label = object ? object->getComponent<engine::Text>() : nullptr) text = label->text();
    return text.c_str();
}

// What the settings store holds under `key` as text ("" when nothing).
EMSCRIPTEN_KEEPALIVE const char* lanesplit_pref(const char* key) {
    static std::string text;
    text.clear();
    auto* store = app::running ? app::running->services().find<engine::SettingsStore>() : nullptr;
    if (const auto value = store ? store->lookup(key) : std::nullopt) {
        if (const auto* number = std::get_if<std::int32_t>(&*value)) {
            text = std::to_string(*number);
        } else {
            text = std::get<std::string>(*value);
        }
    }
    return text.c_str();
}

}  // extern "C"
