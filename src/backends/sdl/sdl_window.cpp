#include "backends/sdl/sdl_window.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <string>

#include "backends/sdl/cpu_count.hpp"
#include "platform/portable/sanitizers.hpp"

#if LANESPLIT_ASAN
#include <dlfcn.h>
#include <link.h>

#include <string_view>
#endif

#include "platform/log/log.hpp"

// Last: Xlib's macros (None, Bool, Status...) must not reach other headers.
#if defined(SDL_VIDEO_DRIVER_X11) && defined(LANESPLIT_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace backends {

namespace {

#if LANESPLIT_ASAN
// Under the leak checker: the GL driver keeps allocations until exit and is
// unloaded when the window closes, after which its frames have no names and
// cannot be told apart from ours. Keeping the driver's libraries loaded until
// exit lets the suppressions name them.
void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            for (std::string_view part : {"libGL", "_dri", "gallium", "LLVM", "glapi", "libEGL", "libdrm"}) {
                if (name.find(part) != std::string_view::npos) {
                    dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            return 0;
        },
        nullptr);
}
#else
void keepGlDriverLoaded() {}
#endif

// True when an EWMH window manager looks after the window (it is the one that
// sizes a fullscreen window). Other video drivers always have one.
bool windowManagerRuns(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(LANESPLIT_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &items, &left, &data);
    const bool found = status == Success && type == XA_WINDOW && items == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace

struct SdlWindow::Handles {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Handles() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // The last SDL user also shuts down what SDL started on its own (its D-Bus connection).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
};

SdlWindow::SdlWindow(Key, std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string* error) {
    const auto fail = [error](std::string why) -> std::unique_ptr<SdlWindow> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // Phones report the accelerometer as a sensor; keep it from also showing up as a joystick.
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    // Touches arrive as touches only; the mouse events SDL would make from them would press a pedal twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    // The screen may sleep until the game asks to keep it awake (the device service starts with that off).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#if defined(__linux__) && !defined(__ANDROID__)
    // Nothing to connect to: say so before the video drivers print their own complaints.
    const auto unset = [](const char* name) {
        const char* v = SDL_getenv(name);
        return !v || !*v;
    };
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) return fail("no display to open it on");
#endif
    // Mesa's software rasteriser sizes its thread pool when SDL first loads the GL
    // driver (by the window's creation at the latest), so the count goes in first.
    // Other drivers ignore the variable.
    limitRasteriserThreads();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("SDL video: ") + SDL_GetError());
    // Without a display SDL falls back to a driver that draws nowhere: the game would run unseen.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("no display to open it on");
    }
    auto handles = std::make_unique<Handles>();

#ifdef __EMSCRIPTEN__
    // A browser offers WebGL 2, which is GLES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#ifndef __EMSCRIPTEN__
    // On a page the canvas's drawing size is the render scale's to choose
    // (backends/web); SDL would set it to the device's full density on every resize.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    handles->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
    if (!handles->window) return fail(std::string("SDL window: ") + SDL_GetError());
    handles->context = SDL_GL_CreateContext(handles->window);
    if (!handles->context) return fail(std::string("OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(handles->window, handles->context);
    keepGlDriverLoaded();
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
        engine::logInfo("window", std::string("no vsync (") + SDL_GetError() + ")");
    }
    if (!options.vsync) SDL_GL_SetSwapInterval(0);

    auto window = std::make_unique<SdlWindow>(Key{}, std::move(handles));
    window->windowedSize_ = {static_cast<float>(options.width), static_cast<float>(options.height)};
    if (options.fullscreen) window->setFullscreen(true);
    return window;
}

Vec2 SdlWindow::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(handles_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::framebufferSize() const {
    int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
    // The canvas's drawing buffer, as the page sized it.
    emscripten_get_canvas_element_size("#canvas", &w, &h);
#else
    SDL_GL_GetDrawableSize(handles_->window, &w, &h);
#endif
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindow::swap() { SDL_GL_SwapWindow(handles_->window); }
void SdlWindow::makeCurrent() { SDL_GL_MakeCurrent(handles_->window, handles_->context); }

void SdlWindow::setSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    windowedSize_ = {static_cast<float>(width), static_cast<float>(height)};
    if (!fullscreen_) SDL_SetWindowSize(handles_->window, width, height);
}

void SdlWindow::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        windowedSize_ = size();
        int x = 0, y = 0;
        SDL_GetWindowPosition(handles_->window, &x, &y);
        windowedPosition_ = {static_cast<float>(x), static_cast<float>(y)};
    }
    if (covering_ || (on && !windowManagerRuns(handles_->window))) {
        if (coverDisplay(on)) fullscreen_ = on;
        return;
    }
    if (SDL_SetWindowFullscreen(handles_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::logWarning("window", std::string("fullscreen switch failed (") + SDL_GetError() + ")");
        return;
    }
    fullscreen_ = on;
}

bool SdlWindow::coverDisplay(bool on) {
    SDL_Window* w = handles_->window;
    if (!on) {
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowSize(w, static_cast<int>(windowedSize_.x), static_cast<int>(windowedSize_.y));
        SDL_SetWindowPosition(w, static_cast<int>(windowedPosition_.x), static_cast<int>(windowedPosition_.y));
        covering_ = false;
        return true;
    }
    SDL_Rect bounds;
    const int index = SDL_GetWindowDisplayIndex(w);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) {
        engine::debugLog(std::string("window: no display size for fullscreen (") + SDL_GetError() + ")");
        return false;
    }
    SDL_SetWindowBordered(w, SDL_FALSE);
    SDL_SetWindowPosition(w, bounds.x, bounds.y);
    SDL_SetWindowSize(w, bounds.w, bounds.h);
    covering_ = true;
    return true;
}

unsigned SdlWindow::id() const { return SDL_GetWindowID(handles_->window); }

}  // namespace backends
