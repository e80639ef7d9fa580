#pragma once
// Plays a recorded ride: puts the engine back to the moment the ride began,
// builds the ride's scene, then runs each recorded frame with its step, its
// tilt and its presses instead of the devices'. The devices' own input is
// dropped while it plays.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/math.hpp"
#include "platform/time/engine.hpp"
#include "replay/replay_format.hpp"

namespace replay {

class RidePlayer {
public:
    // `sceneName` is the ride's scene; `applySettings` puts the header's ride
    // choices where the ride reads them (before the scene is built).
    RidePlayer(engine::Engine& engine, Replay replay, std::string sceneName,
               std::function<void(engine::Engine&, const ReplayHeader&)> applySettings);
    ~RidePlayer();

    // Restores the engine and builds the ride's scene (outside a frame).
    void start();
    // Runs the next recorded frame through `runFrame` (the window's frame, or the
    // engine's); false once every frame has run.
    bool step(const std::function<void(double seconds)>& runFrame);
    // Queues the next recorded frame's presses and tilt and returns its step, for a
    // driver that runs the frame itself; nullopt once every frame has run.
    std::optional<double> next();
    // True from the last recorded frame on. That frame's end is where the recording
    // stopped: a scene load it asked for (a ride left for the menu, or restarted) is
    // called off, so the ride stays as recorded, with the recorded score and state.
    bool done() const { return played_ >= replay_.frameCount; }
    std::uint64_t framesPlayed() const { return played_; }
    const Replay& replay() const { return replay_; }

private:
    engine::Engine& engine_;
    Replay replay_;
    std::string sceneName_;
    std::function<void(engine::Engine&, const ReplayHeader&)> applySettings_;
    std::size_t run_ = 0;        // the run being played
    std::uint32_t inRun_ = 0;    // frames of it already played
    std::uint64_t played_ = 0;
    double prepare();
    bool pointerDown_[256]{};
    engine::Vec2 downAt_[256]{};
};

}  // namespace replay
