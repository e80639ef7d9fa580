#include "app/window_run.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "backends/gl/gl_renderer.hpp"
#include "backends/openal/openal_audio_backend.hpp"
#include "backends/sdl/sdl_device_backend.hpp"
#include "backends/sdl/sdl_event_pump.hpp"
#include "backends/sdl/sdl_window.hpp"
#include "backends/sdl/window_prefs.hpp"
#ifdef __EMSCRIPTEN__
#include "backends/web/canvas_density.hpp"
#endif
#include "platform/audio/audio.hpp"
#include "platform/device/device.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/render_scale.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/engine.hpp"
#include "replay/replay_format.hpp"
#include "save/save_keys.hpp"

namespace app {
namespace {

// Frame times and draw calls of one scene's frames, summarised at exit (--stats).
class FrameStatsLog {
public:
    void add(double ms, int drawCalls, double sceneScale) {
        times_.push_back(ms);
        drawCalls_.push_back(drawCalls);
        scales_.push_back(sceneScale);
    }

    void print(std::FILE* out, const std::string& scene) const {
        if (times_.empty()) return;
        const double medianMs = percentile(times_, 0.5);
        const double p99Ms = percentile(times_, 0.99);
        std::vector<double> calls(drawCalls_.begin(), drawCalls_.end());
        std::fprintf(out,
                     "lanesplit: scene \"%s\": %zu frames; frame time median %.2f ms, p99 %.2f ms, max %.1f ms (%.0f fps "
                     "at the median); draw calls median %.0f, p99 %.0f, max %.0f; 3D scale median %.2f, min %.2f\n",
                     scene.c_str(), times_.size(), medianMs, p99Ms, *std::max_element(times_.begin(), times_.end()),
                     medianMs > 0.0 ? 1000.0 / medianMs : 0.0,
                     percentile(calls, 0.5), percentile(calls, 0.99), *std::max_element(calls.begin(), calls.end()),
                     percentile(scales_, 0.5), *std::min_element(scales_.begin(), scales_.end()));
    }

private:
    // Takes the list by value because it sorts it, leaving the recorded order alone. The index is
    // rounded down: for 10 values and q = 0.99, 0.99 * 9 = 8.91 picks index 8, the second largest.
    // The list must not be empty, since size() - 1 would wrap around; print() returns early for
    // that.
    static double percentile(std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
    }

    std::vector<double> times_;
    std::vector<int> drawCalls_;
    std::vector<double> scales_;
};

}  // namespace

int runInWindow(engine::Engine& engine, const WindowRunOptions& options,
                const std::function<int(const WindowDriver& window)>& body) {
    auto* store = engine.services().find<engine::SettingsStore>();
    backends::WindowOptions windowOptions;
    if (store) windowOptions = backends::rememberedWindow(*store, windowOptions);
    if (options.fullscreen) windowOptions.fullscreen = true;
    std::string error;
    std::unique_ptr<backends::SdlWindow> window = backends::SdlWindow::open(windowOptions, &error);
    if (!window) {
        std::fprintf(stderr, "lanesplit: cannot open the window: %s (run with --headless to play without one)\n",
                     error.c_str());
        return 1;
    }
    auto& renderScale = engine.addSystem<engine::RenderScale>();
    if (options.renderScale) {
        if (*options.renderScale > 0.0f) renderScale.setFixed(*options.renderScale);
    } else if (store) {
        renderScale.setFixed(save::fixedRenderScale(*store));
    }
    auto& renderer = engine.addSystem<backends::GlRenderer>();
    if (!renderer.ready()) {
        std::fputs("lanesplit: the renderer could not start (see the log above)\n", stderr);
        return 1;
    }
    // A software rasteriser gains nothing from a smaller scene (the upscale costs what
    // the pixels saved), and each step the automatic scale tries stalls a few frames.
    // `--render-scale auto` still asks for the automatic scale there.
    if (!options.renderScale && !renderScale.fixed() && renderer.softwareRasteriser()) renderScale.setFixed(1.0f);
    engine.services().get<engine::AudioSystem>().setBackend(backends::OpenAlAudioBackend::openDevice());
    // Screenshots come from the back buffer once the frame they were asked in is drawn.
    engine.services().get<engine::Device>().setBackend(
        std::make_unique<backends::SdlDeviceBackend>([&renderer](const std::string& path) {
            renderer.requestScreenshot(path);
            return true;
        }));
    backends::SdlEventPump events(window.get());
    events.onFocusLost = [&engine] { pauseRide(engine); };

    using Clock = std::chrono::steady_clock;
    std::map<std::string, FrameStatsLog, std::less<>> stats;
    auto last = Clock::now();
    double untimed = 0.0;  // real time not yet given to a frame
    auto frame = [&](double seconds) {
        const auto now = Clock::now();
        const double measured = std::chrono::duration<double>(now - last).count();
        double real = measured;
        last = now;
        // Real time drives the game, within limits: a stall never becomes a huge step.
        real = std::clamp(real, 1.0 / 240.0, 0.25);
        // In whole ticks, the rest carried to the next frame: game time keeps to the
        // clock within a tick, and a recorded ride keeps each step in a few bits.
        untimed += real;
        const double ticks = std::max(1.0, std::floor(untimed * replay::kTickRate));
        const double ticked = ticks / replay::kTickRate;
        untimed = std::max(0.0, untimed - ticked);
        const double dt = seconds > 0.0 ? seconds : ticked;
        events.pump(engine);
        if (events.quitRequested()) engine.quit();
        // The scene's resolution follows the time frames take, start to start.
        renderScale.addFrame(measured);
#ifdef __EMSCRIPTEN__
        backends::fitCanvas(renderScale);
#endif
        const engine::Vec2 pixels = window->framebufferSize();
        const engine::Vec2 points = window->size();
        const float pixelsPerPoint = points.x > 0.0f ? pixels.x / points.x : 1.0f;
#ifndef __EMSCRIPTEN__
        renderScale.setDisplayDensity(pixelsPerPoint);
#endif
        renderer.setFramebufferSize(static_cast<int>(pixels.x), static_cast<int>(pixels.y), pixelsPerPoint);
        if (auto* settings = engine.services().find<engine::RenderSettings>(); settings && pixels.y > 0.0f) {
            settings->aspect = pixels.x / pixels.y;
        }
        const std::optional<double> step = options.beforeFrame ? options.beforeFrame(engine, dt) : dt;
        if (step) {
            engine.frame(*step);
        } else {
            renderer.render(engine);
        }
        if (store) store->poll();
        window->swap();
        if (options.stats && engine.hasScene()) {
            const std::string& scene = engine.scene().name();
            auto it = stats.find(scene);
            if (it == stats.end()) it = stats.emplace(scene, FrameStatsLog{}).first;
            const backends::FrameStats& drawn = renderer.lastFrame();
            it->second.add(std::chrono::duration<double, std::milli>(Clock::now() - now).count(), drawn.drawCalls,
                           drawn.sceneWidth > 0 ? static_cast<double>(drawn.sceneWidth) / renderer.width() : 1.0);
        }
    };
    WindowDriver driver;
    driver.frame = frame;
    driver.resize = [&window](int width, int height) { window->setSize(width, height); };
    driver.key = [&events, &engine](std::string_view key, bool down) { events.injectKey(engine, key, down); };
    driver.screenshot = [&renderer, &engine](const std::string& path) {
        // Waiting for the next frame's drawing would show what that frame changed.
        std::error_code ec;
        std::filesystem::remove(path, ec);
        renderer.requestScreenshot(path);
        if (engine.hasScene()) renderer.render(engine);
        return std::filesystem::exists(path, ec);
    };
    const int code = body(driver);
    // A shot asked for after the last frame: draw the scene as it stands once more for it.
    if (renderer.screenshotsPending() && engine.hasScene()) renderer.render(engine);
    for (const auto& [scene, log] : stats) log.print(stderr, scene);
    if (store) backends::rememberWindow(*store, *window);
    // The scene and the renderer's GL objects go while the GL context still exists.
    engine.scenes().unload();
    renderer.releaseGl();
    return code;
}

}  // namespace app
