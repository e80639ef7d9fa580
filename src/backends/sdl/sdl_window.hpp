#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (vsync, high-DPI
// aware, resizable, landscape 1280×720 by default) and fullscreen switching.

#include <memory>
#include <string>

#include "platform/core/math.hpp"

namespace backends {

using engine::Vec2;

struct WindowOptions {
    std::string title = "lanesplit";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool hidden = false;
};

class SdlWindow {
public:
    // The window, or null with the reason in `error` (no display, no GL 3.3...).
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string* error = nullptr);
    struct Handles;
    class Key {
        friend class SdlWindow;
        Key() = default;
    };
    SdlWindow(Key, std::unique_ptr<Handles> handles);  // through open() only
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Window size in screen points (pointer coordinates) and in framebuffer pixels.
    Vec2 size() const;
    Vec2 framebufferSize() const;
    void swap();
    void makeCurrent();

    // Resizes the window (windowed only; a fullscreen window keeps the new size for later).
    void setSize(int width, int height);

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    // The window's size while not fullscreen.
    Vec2 windowedSize() const { return windowedSize_; }

    // The SDL window id (events name their window with it).
    unsigned id() const;

private:
    // Without a window manager nobody resizes a window that asks to be
    // fullscreen: it then covers the display itself, borderless.
    bool coverDisplay(bool on);

    std::unique_ptr<Handles> handles_;
    bool fullscreen_ = false;
    bool covering_ = false;  // fullscreen by covering the display
    Vec2 windowedPosition_{0.0f};
    Vec2 windowedSize_{1280.0f, 720.0f};
};

}  // namespace backends
