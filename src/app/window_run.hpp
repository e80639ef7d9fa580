#pragma once
// The game in its window: SDL events, the GL renderer, OpenAL sound, a frame
// paced by real time, and focus loss pausing a ride.

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

#include "app/script_runner.hpp"

namespace app {

struct WindowRunOptions {
    bool fullscreen = false;
    // At exit, print to stderr each scene's median and 99th-percentile frame time and draw calls.
    bool stats = false;
    // The 3D scene held at this share (0.25 to 1) of the display's resolution, or 0
    // for a scale chosen from the frame times; unset: the stored choice, else automatic.
    std::optional<float> renderScale;
    // Called in each frame just before the engine's frame runs (after the window's
    // events and its shape are taken in), with the step the frame would run; returns
    // the step to run, or nullopt to draw the scene as it stands without a frame (a
    // replay plays its own steps, pauses, and puts back the screen shape it was recorded at).
    std::function<std::optional<double>(engine::Engine&, double seconds)> beforeFrame;
};

// Opens the window on an engine that installGame has set up; runs `body` with
// the window's driver (a frame of the given duration, or of real time when it
// is 0; resizing; typed keys). Returns 1 with a message when no window can be made.
int runInWindow(engine::Engine& engine, const WindowRunOptions& options,
                const std::function<int(const WindowDriver& window)>& body);

}  // namespace app
