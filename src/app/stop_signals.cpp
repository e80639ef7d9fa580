#include "app/stop_signals.hpp"

#include <csignal>
#include <cstdio>
#include <iostream>

#include <unistd.h>

#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"

namespace app {
namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void onStopSignal(int signal) { received = signal; }

class StopSignalWatch final : public engine::EngineSystem {
public:
    void endFrame(engine::Engine& engine) override {
        if (received == 0) return;
        if (!engine.quitRequested()) {
            engine.quit();
            return;
        }
        // Frames go on after the quit (a script command under way does not look at it):
        // the store is closed now and the program ends with this frame.
        if (auto* store = engine.services().find<engine::SettingsStore>()) store->close();
        std::cout.flush();
        std::fflush(nullptr);
        _exit(128 + received);
    }
};

}  // namespace

void catchStopSignals() {
#ifndef __EMSCRIPTEN__
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls keep the store's writes whole; the second signal meets the default and ends the game.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
#endif
}

void watchStopSignals(engine::Engine& engine) { engine.addSystem<StopSignalWatch>(); }

int stopSignal() { return received; }

}  // namespace app
