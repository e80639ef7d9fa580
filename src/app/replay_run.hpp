#pragma once
// `lanesplit --replay FILE`: plays a recorded ride on an engine of its own, with
// an in-memory store holding the ride's settings, in the window or headless.
// Headless it prints the replay's score and hash as JSON lines, and fails when
// they part from what was recorded.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/window_run.hpp"
#include "replay/replay_format.hpp"

namespace app {

struct ReplayRunOptions {
    bool headless = true;
    WindowRunOptions window;
    // In the window: how long the last frame stays after the ride's end (unset: until closed).
    std::optional<double> holdSeconds;
};

// 0 when the replay reached its recorded score and hash; 1 (with a message) when not.
int runReplay(replay::Replay replay, const ReplayRunOptions& options, std::ostream& out);

// Writes through a temporary file and a rename, so a reader never sees half a replay.
bool writeReplayFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace app
