#pragma once
// Ends the game on SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal)
// as the window's close does: the frame under way finishes, the loops stop, the
// settings store closes and refreshes its backup, and the program exits with
// 128 + the signal's number. A second signal ends it at once. No-ops in a browser.

namespace engine {
class Engine;
}

namespace app {

// Catches the three signals from now on.
void catchStopSignals();

// Makes the engine quit at the end of the frame in which a signal arrived.
void watchStopSignals(engine::Engine& engine);

// The signal that asked the game to stop; 0 while none has.
int stopSignal();

}  // namespace app
