#pragma once
// Watching a recorded ride in the window: the ride scene plays the recording
// under a REPLAY banner with pause, double speed, skip to the end and a way out.
// The ride reads the recording's settings from a store of its own, so nothing it
// does (its banking included) reaches the player's store; the ride state, the
// steering and the store are put back when the viewer leaves. It runs inside the
// window's frames (WindowRunOptions::beforeFrame), so the game's own loop, a
// script in the window and `--replay` all play it the same way.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/prefs/settings_store.hpp"
#include "replay/replay_format.hpp"
#include "replay/ride_player.hpp"

namespace engine {
class Engine;
class GameObject;
class Text;
}  // namespace engine

namespace replay {
class WatchRequests;
}

namespace app {

struct RideStateSnapshot;

class WatchRun {
public:
    // `leaveLabel`: the way-out button's label ("MENU" in the game, "CLOSE" for --replay).
    WatchRun(engine::Engine& engine, replay::Replay replay, std::string leaveLabel);
    ~WatchRun();
    WatchRun(const WatchRun&) = delete;
    WatchRun& operator=(const WatchRun&) = delete;

    // Swaps the store, builds the ride scene and lays the banner over it (outside a frame).
    void start();
    // Before a window frame: the viewer's presses, then the step of the recorded frame
    // to run; nullopt to draw without a frame (paused, or at the end). Double speed runs
    // one frame more here, skipping runs all but the last unseen.
    std::optional<double> frameStep(engine::Engine& engine);
    bool leaving() const { return leave_; }

    bool ended() const { return player_.done(); }
    std::uint64_t framesPlayed() const { return player_.framesPlayed(); }
    const replay::ReplayResult& recorded() const { return recorded_; }
    // The state hash and score when the last recorded frame had run.
    std::uint64_t endHash() const { return endHash_; }
    std::int64_t endScore() const { return endScore_; }

private:
    void buildOverlay();
    void revealOverlay();
    void press(std::string_view control);
    void label();
    void screenshot();
    void putBackScreenShape();
    void finish();

    engine::Engine& engine_;
    replay::ReplayResult recorded_;
    std::string leaveLabel_;
    engine::SettingsStore store_;
    engine::SettingsStore* playerStore_ = nullptr;
    std::unique_ptr<RideStateSnapshot> saved_;
    replay::RidePlayer player_;
    float aspect_ = 0.0f;
    bool paused_ = false;
    bool fast_ = false;
    bool skipping_ = false;
    bool leave_ = false;
    bool finished_ = false;
    bool endTaken_ = false;
    std::uint64_t endHash_ = 0;
    std::int64_t endScore_ = 0;
    engine::Ref<engine::GameObject> overlay_;
    engine::Ref<engine::Text> banner_;
    engine::Ref<engine::Text> pauseLabel_;
    engine::Ref<engine::Text> speedLabel_;
};

// The game's side: a WATCH asked for in the menu becomes a WatchRun at the next
// frame; leaving it goes back to the menu.
class Watching {
public:
    explicit Watching(engine::Engine& engine);
    ~Watching();
    std::optional<double> beforeFrame(engine::Engine& engine, double seconds);

private:
    engine::Engine& engine_;
    std::unique_ptr<replay::WatchRequests> requests_;
    std::unique_ptr<WatchRun> run_;
};

}  // namespace app
