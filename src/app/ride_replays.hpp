#pragma once
// The game's side of replays: what a ride's header says of the ride (the ride
// state, the stored settings it reads, the input's steering), how a replay puts
// that back before the ride is built, and when a ride is over.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "replay/replay_format.hpp"
#include "replay/ride_recorder.hpp"

namespace engine {
class Engine;
class SettingsStore;
}  // namespace engine

namespace app {

inline constexpr std::string_view kRideScene = "gameplay";

// The program's version, as replays carry it.
std::string gameVersion();

using RideDone = std::function<void(engine::Engine&, std::vector<std::uint8_t>&& file, const replay::ReplayHeader&,
                                    const replay::ReplayResult&)>;

// Records every ride of this engine; `done` gets each one that ends or is left.
replay::RideRecorder& installRideRecorder(engine::Engine& engine, std::uint64_t seed, RideDone done);

void describeRide(engine::Engine& engine, replay::ReplayHeader& header);
// Puts the header's ride state, stored settings and steering back (the store is
// the one the replay's ride reads: an in-memory one, never the player's).
void applyRide(engine::Engine& engine, const replay::ReplayHeader& header);
std::optional<replay::ReplayResult> rideEnded(engine::Engine& engine, bool leaving);
// The ride's bike as it stands (its position, the way its body points) for the track.
std::optional<replay::PoseSample> ridePose(engine::Engine& engine);
// Where a ride's recording is kept as a best: `key`, the kept-ride key the ride began
// under (its way of playing's best-score key, or "level" + N), when the ride can be a
// best of it (a level completed, a free ride left); none otherwise.
std::optional<std::string> bestRideKey(engine::Engine& engine, const replay::ReplayResult& result,
                                       const std::optional<std::string>& key);
// Keeps the recording under its key when it beats the one kept (held writes take it
// into the transaction of the frame's banking).
void keepIfBest(engine::Engine& engine, std::span<const std::uint8_t> file, const replay::ReplayResult& result,
                const std::optional<std::string>& rideKey);

// What a replay watched in the game changes beside the scene (the ride state, the
// steering), to be put back when the viewer leaves it.
struct RideStateSnapshot {
    std::vector<std::int64_t> fields;
    bool accelerometer = false;
    bool buttons = false;
    float calibration = 0.0f;
    float sensitivity = 1.0f;
};
RideStateSnapshot saveRideState(engine::Engine& engine);
void restoreRideState(engine::Engine& engine, const RideStateSnapshot& saved);

// The bytes of a replay file (at most replay::kMaxReplayBytes), or a message.
std::optional<std::string> readReplayFile(const std::string& path, std::vector<std::uint8_t>& bytes);

}  // namespace app
