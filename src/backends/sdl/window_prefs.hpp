#pragma once
// The window's fullscreen choice and windowed size kept between runs in the
// settings store, under the platform's own keys (never the game's).

#include "backends/sdl/sdl_window.hpp"
#include "platform/prefs/setting.hpp"

namespace engine {
class SettingsStore;
}

namespace backends {

inline constexpr engine::Setting kWindowFullscreenKey =
    engine::intKey("platform.window.fullscreen", 0, "1 fullscreen, 0 windowed, as last switched; missing: as the command line asks");
inline constexpr engine::Setting kWindowWidthKey =
    engine::intKey("platform.window.width", 0, "the windowed width in pixels, 320 ... 16384; 0 or outside: the default size");
inline constexpr engine::Setting kWindowHeightKey =
    engine::intKey("platform.window.height", 0, "the windowed height in pixels, 320 ... 16384; 0 or outside: the default size");

// The window's keys, for whoever goes over them all (the game's are save::kSettings).
inline constexpr const engine::Setting* kWindowSettings[] = {&kWindowFullscreenKey, &kWindowWidthKey, &kWindowHeightKey};

// `defaults` with what the store remembers; a stored size that no screen could hold is ignored.
WindowOptions rememberedWindow(const engine::SettingsStore& store, WindowOptions defaults = {});
void rememberWindow(engine::SettingsStore& store, bool fullscreen, Vec2 windowedSize);
void rememberWindow(engine::SettingsStore& store, const SdlWindow& window);

}  // namespace backends
