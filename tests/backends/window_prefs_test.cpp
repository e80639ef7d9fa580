// The window's size and fullscreen choice, remembered under the platform's keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <iterator>
#include <set>
#include <span>
#include <string_view>

#include "backends/sdl/sdl_event_pump.hpp"
#include "backends/sdl/sdl_window.hpp"
#include "backends/sdl/window_prefs.hpp"
#include "display.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "save/save_keys.hpp"

namespace {

// An empty store gives a 1280×720 window that is not fullscreen. The second read passes options
// with just the title set, and the title comes back beside the stored size and mode, so stored
// values are laid over the caller's options instead of replacing them whole.
TEST(WindowPrefs, RemembersFullscreenAndWindowedSize) {
    engine::SettingsStore store = engine::SettingsStore::inMemory();
    const backends::WindowOptions fresh = backends::rememberedWindow(store);
    EXPECT_FALSE(fresh.fullscreen);
    EXPECT_EQ(fresh.width, 1280);
    EXPECT_EQ(fresh.height, 720);

    backends::rememberWindow(store, true, {1600.0f, 900.0f});
    const backends::WindowOptions back = backends::rememberedWindow(store, {.title = "kept"});
    EXPECT_TRUE(back.fullscreen);
    EXPECT_EQ(back.width, 1600);
    EXPECT_EQ(back.height, 900);
    EXPECT_EQ(back.title, "kept");
    // Reads the raw key, which pins both the name and the form of the value: true is stored as 1.
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store.getInt("platform.window.fullscreen", -1), 1);
}

// The window's keys are declared beside the backend that reads them, in the form of the
// game's; together they are every key a store holds, and no two may share a name.
TEST(WindowPrefs, TheWindowsKeysAndTheGamesAreEachDeclaredOnce) {
    EXPECT_EQ(std::string_view(backends::kWindowFullscreenKey), "platform.window.fullscreen");
    EXPECT_EQ(std::string_view(backends::kWindowWidthKey), "platform.window.width");
    EXPECT_EQ(std::string_view(backends::kWindowHeightKey), "platform.window.height");
    // The set holds views of the key text. insert() returns false in second for a name already
    // present, so a clash is caught within one list as well as between the two.
    std::set<std::string_view> keys;
    for (const auto& list : {std::span<const engine::Setting* const>(save::kSettings),
                             std::span<const engine::Setting* const>(backends::kWindowSettings)}) {
        for (const engine::Setting* s : list) {
            EXPECT_TRUE(keys.insert(s->key).second) << s->key << " is declared twice";
            EXPECT_FALSE(s->holds.empty()) << s->key << " says what it holds";
        }
    }
    // The 3 stands for the window keys checked above, so it must change when a window setting is
    // added.
    EXPECT_EQ(keys.size(), std::size(save::kSettings) + 3);
}

// The size is accepted or dropped as a pair: in the case -640×480 the height alone would be
// plausible, yet 720 is expected.
TEST(WindowPrefs, ImpossibleStoredSizesAreIgnored) {
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{0, 0}, Case{-640, 480}, Case{100, 720}, Case{1280, 1 << 20}}) {
        engine::SettingsStore store = engine::SettingsStore::inMemory();
        store.setInt(backends::kWindowWidthKey, c.width);
        store.setInt(backends::kWindowHeightKey, c.height);
        const backends::WindowOptions o = backends::rememberedWindow(store);
        EXPECT_EQ(o.width, 1280) << c.width << "×" << c.height;
        EXPECT_EQ(o.height, 720) << c.width << "×" << c.height;
    }
}

TEST(WindowPrefs, F11SwitchesFullscreenAndTheChoiceIsStored) {
    const std::string noDisplay = backends_test::ensureDisplay();
    if (!noDisplay.empty()) GTEST_SKIP() << "window tests need a display: " << noDisplay;
    std::string error;
    auto window = backends::SdlWindow::open({.title = "lanesplit prefs test", .width = 1024, .height = 600}, &error);
    if (!window) GTEST_SKIP() << "no GL 3.3 window on this display: " << error;
    engine::Engine eng;
    engine::SettingsStore store = engine::SettingsStore::inMemory();
    // The pump is constructed with the window alone, so the store has to be provided to the engine
    // before the first pump for the choice to be saved.
    eng.services().provide(store);
    backends::SdlEventPump pump(window.get());

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    pump.pump(eng);
    EXPECT_TRUE(window->fullscreen());
    EXPECT_EQ(store.getInt(backends::kWindowFullscreenKey, -1), 1);
    EXPECT_EQ(store.getInt(backends::kWindowWidthKey, 0), 1024) << "the windowed size, not the screen's";

    // Alt+Enter is the second shortcut for the same switch. It starts from the fullscreen state
    // F11 left, so it must lead back to the window and store 0.
    SDL_Event altEnter{};
    altEnter.type = SDL_KEYDOWN;
    altEnter.key.keysym.sym = SDLK_RETURN;
    altEnter.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&altEnter);
    pump.pump(eng);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(store.getInt(backends::kWindowFullscreenKey, -1), 0);
}

}  // namespace
