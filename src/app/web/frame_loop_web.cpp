// The browser's side of the window run: the page's animation frames drive the
// game, and the page (web/bridge.js) reaches the game through the few functions
// below.
#include <emscripten.h>

#include "app/frame_loop.hpp"
#include "app/game_setup.hpp"
#include "platform/input/input.hpp"
#include "platform/time/engine.hpp"

namespace app {
namespace {

engine::Engine* running = nullptr;
std::function<void(double)> runningFrame;

void browserFrame() {
    if (running->quitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    runningFrame(0.0);
    // The page saves the store's folder to IndexedDB when its files changed.
    EM_ASM({ if (Module.lanesplitAfterFrame) Module.lanesplitAfterFrame(); });
}

}  // namespace

void runFrames(engine::Engine& engine, const std::function<void(double)>& frame) {
    running = &engine;
    runningFrame = frame;
    // Never returns: the callers' locals stay alive for the page's whole life.
    emscripten_set_main_loop(browserFrame, 0, 1);
}

}  // namespace app

extern "C" {

// The page was hidden (another tab, the phone's home screen): like focus loss.
EMSCRIPTEN_KEEPALIVE void lanesplit_page_hidden() {
    if (app::running) app::pauseRide(*app::running);
}

// A DeviceMotion reading, already turned to the landscape screen's axes, in g.
EMSCRIPTEN_KEEPALIVE void lanesplit_tilt(float x, float y, float z) {
    if (!app::running) return;
    if (auto* input = app::running->services().find<engine::Input>()) {
        input->setHasAccelerometer(true);
        input->setAcceleration({x, y, z});
    }
}

}  // extern "C"
