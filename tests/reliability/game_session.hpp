#pragma once
// The whole game on a headless engine, set up as the program does, with the
// few moves the reliability runs make: frames, presses through the UI pointer
// path, menu commands and a look at what the store holds.

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "app/game_hooks.hpp"
#include "app/game_setup.hpp"
#include "content/scenes.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"

namespace reliability {

class GameSession {
public:
    // The store must outlive the session: the engine holds it as a service.
    GameSession(engine::SettingsStore& store, std::uint64_t seed, double fps = 60.0)
        : store_(store), engine_({.seed = seed}), fps_(fps), hooks_(app::gameHooks()) {
        app::installGame(engine_, store_);
        input_ = engine_.services().find<engine::Input>();
        ui_ = engine_.services().find<engine::UiSystem>();
    }
    // Splash first, as a player sees it.
    void start() { app::startGame(engine_); }
    // Straight to the menu, for runs that do not care about the splash.
    void startAtMenu() { engine_.scenes().loadNow(content::kMenuIndex); }

    engine::Engine& engine() { return engine_; }
    engine::Input& input() { return *input_; }
    engine::UiSystem& ui() { return *ui_; }
    engine::SettingsStore& store() { return store_; }
    double fps() const { return fps_; }

    // One frame at the fixed rate, then the store's bookkeeping, as the program runs it.
    void frame() {
        engine_.frame(1.0 / fps_);
        store_.poll();
        if (afterFrame) afterFrame();
    }
    // Runs after every frame (the monkey checks its invariants there).
    std::function<void()> afterFrame;
    void frames(long n) {
        for (long i = 0; i < n && !engine_.quitRequested(); ++i) frame();
    }
    void seconds(double s) { frames(static_cast<long>(s * fps_)); }

    int sceneIndex() { return engine_.hasScene() ? engine_.scene().buildIndex() : -1; }

    // The screen point at the middle of a widget.
    engine::Vec2 centre(const engine::GameObject& o) const {
        const auto* rt = o.getComponent<engine::RectTransform>();
        return rt ? ui_->toScreen(rt->rect().center()) : engine::Vec2{0.0f};
    }

    // A press and release on the topmost active button bound to `command`, and a frame.
    bool click(std::string_view command) {
        engine::Button* b = ui_->findButton(command);
        if (!b) return false;
        const engine::Vec2 at = centre(b->gameObject());
        const int id = nextPointer_++;
        input_->pointer(id, engine::PointerPhase::Down, at);
        input_->pointer(id, engine::PointerPhase::Up, at);
        frame();
        return true;
    }
    // Sends a command to the scene's own handler, as its buttons would.
    bool call(std::string_view command) { return hooks_.call && hooks_.call(engine_, command); }
    // A game field the script driver knows ("playerBIKEControl.gameover"...).
    std::optional<app::FieldValue> field(std::string_view name) {
        return hooks_.field ? hooks_.field(engine_, name) : std::nullopt;
    }
    bool flag(std::string_view name) {
        const auto v = field(name);
        const bool* b = v ? std::get_if<bool>(&*v) : nullptr;
        return b && *b;
    }

    // Every button on an active object, in creation order.
    std::vector<engine::Button*> activeButtons() {
        std::vector<engine::Button*> out;
        if (!engine_.hasScene()) return out;
        for (engine::Component* c : engine_.scene().components()) {
            auto* b = dynamic_cast<engine::Button*>(c);
            if (b && b->enabled() && b->gameObject().activeInHierarchy()) out.push_back(b);
        }
        return out;
    }

    void tilt(float x) {
        engine::Vec3 a = input_->rawAcceleration();
        a.x = x;
        input_->setAcceleration(a);
    }

    int newPointer() { return nextPointer_++; }

private:
    engine::SettingsStore& store_;
    engine::Engine engine_;
    double fps_;
    app::DriverHooks hooks_;
    engine::Input* input_ = nullptr;
    engine::UiSystem* ui_ = nullptr;
    int nextPointer_ = 1000;
};

// Resident set size of this process in bytes.
inline std::size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The unlock flags the game keeps: levels, locations and bikes.
inline std::vector<std::string> unlockKeys() {
    std::vector<std::string> keys;
    for (int n = 0; n <= 15; ++n) keys.push_back("level" + std::to_string(n));
    for (int k = 1; k <= 4; ++k) keys.push_back("loc" + std::to_string(k));
    for (int c = 2; c <= 14; ++c) keys.push_back("Car" + std::to_string(c));
    return keys;
}

}  // namespace reliability
