#pragma once
// Runs the engine in the window: events, one engine frame (which renders), an
// optional screenshot of the last frame, buffer swap. Frame times are
// measured so the demo can report them.

#include <string>

namespace engine {
class Engine;
}

namespace backends {
class GlRenderer;
class SdlEventPump;
class SdlWindow;
}  // namespace backends

namespace demo {

struct LoopOptions {
    int frames = 0;          // 0: until the window is closed or the engine quits
    std::string screenshot;  // written from the last frame when frames > 0
};

struct LoopResult {
    int frames = 0;
    double medianFrameMs = 0.0;
    int drawCalls = 0;  // of the last frame
    int meshes = 0;
    bool screenshotWritten = false;
};

LoopResult runWindowLoop(engine::Engine& engine, backends::SdlWindow& window, backends::SdlEventPump& events,
                         backends::GlRenderer& renderer, const LoopOptions& options);

}  // namespace demo
