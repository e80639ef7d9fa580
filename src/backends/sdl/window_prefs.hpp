#pragma once
// The window's fullscreen choice and windowed size kept between runs in the
// settings store, under the platform's own keys (never the game's).

#include <string_view>

#include "backends/sdl/sdl_window.hpp"

namespace engine {
class SettingsStore;
}

namespace backends {

inline constexpr std::string_view kWindowFullscreenKey = "platform.window.fullscreen";
inline constexpr std::string_view kWindowWidthKey = "platform.window.width";
inline constexpr std::string_view kWindowHeightKey = "platform.window.height";

// `defaults` with what the store remembers; a stored size that no screen could hold is ignored.
WindowOptions rememberedWindow(const engine::SettingsStore& store, WindowOptions defaults = {});
void rememberWindow(engine::SettingsStore& store, bool fullscreen, Vec2 windowedSize);
void rememberWindow(engine::SettingsStore& store, const SdlWindow& window);

}  // namespace backends
