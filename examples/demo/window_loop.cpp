/*
 * Runs the engine frame by frame against a real window until a frame limit or a quit request, and
 * gathers figures for the caller. Each pass handles events, passes the current size on, advances
 * and draws one frame, optionally saves it, then swaps. The measured length of a pass becomes the
 * time step of the next.
 */
#include "demo/window_loop.hpp"

#include <algorithm>
#include <chrono>
#include <vector>

#include "backends/gl/gl_renderer.hpp"
#include "backends/gl/png_writer.hpp"
#include "backends/sdl/sdl_event_pump.hpp"
#include "backends/sdl/sdl_window.hpp"
#include "platform/log/log.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/engine.hpp"

namespace demo {

LoopResult runWindowLoop(engine::Engine& engine, backends::SdlWindow& window, backends::SdlEventPump& events,
                         backends::GlRenderer& renderer, const LoopOptions& options) {
    using Clock = std::chrono::steady_clock;
    LoopResult result;
    std::vector<double> frameMs;
    // Nothing has been measured before the first frame, so it assumes 60 frames a second.
    double dt = 1.0 / 60.0;
    for (int frame = 0; options.frames <= 0 || frame < options.frames; ++frame) {
        const auto begin = Clock::now();
        events.pump(engine);
        // Checked before drawing, so the pass that sees the quit is not counted or timed.
        if (events.quitRequested() || engine.quitRequested()) break;
        const engine::Vec2 pixels = window.framebufferSize();
        renderer.setFramebufferSize(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
        // The size is read again each frame to follow resizing. A height of zero keeps the
        // previous aspect instead of dividing by it.
        if (auto* settings = engine.services().find<engine::RenderSettings>(); settings && pixels.y > 0.0f) {
            settings->aspect = pixels.x / pixels.y;
        }
        engine.frame(dt);
        const bool last = options.frames > 0 && frame + 1 == options.frames;
        if (last && !options.screenshot.empty()) {
            // Must come after the frame is drawn and before the swap, after which the back
            // buffer's contents are no longer defined.
            result.screenshotWritten = backends::writePng(options.screenshot, renderer.readPixels());
            if (!result.screenshotWritten) engine::debugLog("demo: could not write " + options.screenshot);
        }
        window.swap();
        // Includes the swap and any wait in it. A 2 s stall gives a step of 0.25 s, and a 1 ms
        // pass gives 1/240 s.
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        frameMs.push_back(ms);
        // Real time drives the game, within limits: a stall never becomes a huge step.
        dt = std::clamp(ms / 1000.0, 1.0 / 240.0, 0.25);
        result.frames = frame + 1;
        result.drawCalls = renderer.lastFrame().drawCalls;
        result.meshes = renderer.lastFrame().meshes;
    }
    if (!frameMs.empty()) {
        // Only the middle element needs its sorted place. With an even count this is the upper of
        // the two middle values: 10, 12, 14, 30 gives 14.
        std::nth_element(frameMs.begin(), frameMs.begin() + static_cast<std::ptrdiff_t>(frameMs.size() / 2),
                         frameMs.end());
        result.medianFrameMs = frameMs[frameMs.size() / 2];
    }
    return result;
}

}  // namespace demo
