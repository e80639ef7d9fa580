// lanesplit-demo: shows the renderer's demo scene in the window.
//   lanesplit-demo [--boxes N] [--weather clear|rain|snow] [--frames N --screenshot PATH] [--stats]
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "demo/demo_scene.hpp"
#include "demo/window_loop.hpp"
#include "backends/gl/gl_renderer.hpp"
#include "backends/openal/openal_audio_backend.hpp"
#include "backends/sdl/sdl_device_backend.hpp"
#include "backends/sdl/sdl_event_pump.hpp"
#include "backends/sdl/sdl_window.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/scene.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_system.hpp"

// Returns 2 for a screenshot without a frame count, and 1 when the window or renderer fails to
// start or the requested picture was not written. Parse errors and --help leave through
// CLI11_PARSE with that library's own code.
int main(int argc, char** argv) {
    CLI::App app{"lanesplit-demo: the renderer's demo scene"};
    int frames = 0;
    int boxes = 0;
    std::string screenshot;
    bool stats = false;
    std::string weather = "clear";
    app.add_option("--frames", frames, "frames to render, then exit (0: until closed)")->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", screenshot, "PNG written from the last frame (with --frames)");
    app.add_option("--boxes", boxes, "moving boxes to add")->check(CLI::Range(0, 10000));
    app.add_option("--weather", weather, "clear, rain or snow")->check(CLI::IsMember({"clear", "rain", "snow"}));
    app.add_flag("--stats", stats, "print the median frame time and draw calls at exit");
    CLI11_PARSE(app, argc, argv);
    // The picture is taken on the last frame, and a run without a frame count has no frame known
    // in advance to be the last.
    if (!screenshot.empty() && frames <= 0) {
        std::fputs("lanesplit-demo: --screenshot needs --frames N\n", stderr);
        return 2;
    }

    std::string error;
    std::unique_ptr<backends::SdlWindow> window = backends::SdlWindow::open({.title = "lanesplit demo"}, &error);
    if (!window) {
        std::fprintf(stderr, "lanesplit-demo: no window: %s\n", error.c_str());
        return 1;
    }
    // Held by pointer so that it can be destroyed by hand at the end, while the window still
    // exists.
    auto eng = std::make_unique<engine::Engine>();
    eng->addSystem<engine::Input>();
    eng->addSystem<engine::UiSystem>();
    eng->addSystem<engine::RenderSettings>();
    // The engine owns the renderer. This reference, and the copy of it in the screenshot callback,
    // hold only until eng is reset.
    auto& renderer = eng->addSystem<backends::GlRenderer>();
    if (!renderer.ready()) {
        std::fputs("lanesplit-demo: the renderer could not start (see the log)\n", stderr);
        return 1;
    }
    eng->addSystem<engine::AudioSystem>().setBackend(backends::OpenAlAudioBackend::openDevice());
    // Screenshots come from the back buffer once the frame they were asked in is drawn.
    eng->addSystem<engine::Device>(*eng).setBackend(
        std::make_unique<backends::SdlDeviceBackend>([&renderer](const std::string& path) {
            renderer.requestScreenshot(path);
            return true;
        }));
    backends::SdlEventPump events(window.get());
    const demo::Weather sky = weather == "rain"   ? demo::Weather::Rain
                              : weather == "snow" ? demo::Weather::Snow
                                                  : demo::Weather::Clear;
    // Loading runs this builder, so RenderSettings has to be registered by now for the demo's sky
    // and fog to be applied.
    eng->scenes().add(0, "demo", [boxes, sky](engine::Scene& s) { demo::buildDemoScene(s, boxes, sky); });
    eng->scenes().loadNow(0);

    const demo::LoopResult r = demo::runWindowLoop(*eng, *window, events, renderer, {frames, screenshot});
    if (stats) {
        std::printf("lanesplit-demo: %d frames, median frame %.2f ms, %d draw calls, %d meshes\n", r.frames,
                    r.medianFrameMs, r.drawCalls, r.meshes);
        std::fflush(stdout);
    }
    // GL objects are released while the window is still open, then the engine goes, and the window
    // last on return. The loop result is a separate value and stays usable.
    renderer.releaseGl();
    eng.reset();
    // Closing the window before the last frame also ends here, since no picture was taken.
    if (!screenshot.empty() && !r.screenshotWritten) return 1;
    return 0;
}
