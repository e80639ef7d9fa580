/*
 * Carries the window's fullscreen choice and windowed size across runs. rememberedWindow lays the
 * stored values over the caller's options, and the rememberWindow overloads write the present
 * state back. Reading and writing apply the same limits to a side.
 */
#include "backends/sdl/window_prefs.hpp"

#include <cmath>

#include "platform/prefs/settings_store.hpp"

namespace backends {

namespace {
constexpr int kMinSide = 320;
constexpr int kMaxSide = 16384;
bool plausible(int side) { return side >= kMinSide && side <= kMaxSide; }
}  // namespace

WindowOptions rememberedWindow(const engine::SettingsStore& store, WindowOptions defaults) {
    WindowOptions o = std::move(defaults);
    // Never stored: the caller's choice (the command line's) stands.
    o.fullscreen = store.getInt(kWindowFullscreenKey, o.fullscreen ? 1 : 0) != 0;
    const int w = engine::readInt(store, kWindowWidthKey);
    const int h = engine::readInt(store, kWindowHeightKey);
    // Both sides must pass or neither is used: a stored 1920 by 0 keeps the default width as well
    // as the default height.
    if (plausible(w) && plausible(h)) {
        o.width = w;
        o.height = h;
    }
    return o;
}

void rememberWindow(engine::SettingsStore& store, bool fullscreen, Vec2 windowedSize) {
    // -1, no stored value: a first run writes the choice even when it is the default.
    if (store.getInt(kWindowFullscreenKey, -1) != (fullscreen ? 1 : 0))
        store.setInt(kWindowFullscreenKey, fullscreen ? 1 : 0);
    const int w = static_cast<int>(std::lround(windowedSize.x));
    const int h = static_cast<int>(std::lround(windowedSize.y));
    // The fullscreen choice is already stored by now; an implausible size only leaves the stored
    // size as it was.
    if (!plausible(w) || !plausible(h)) return;
    if (engine::readInt(store, kWindowWidthKey) != w) store.setInt(kWindowWidthKey, w);
    if (engine::readInt(store, kWindowHeightKey) != h) store.setInt(kWindowHeightKey, h);
}

void rememberWindow(engine::SettingsStore& store, const SdlWindow& window) {
    // While fullscreen, size() could be the display's, so the size kept for leaving fullscreen is
    // stored instead.
    rememberWindow(store, window.fullscreen(), window.fullscreen() ? window.windowedSize() : window.size());
}

}  // namespace backends
