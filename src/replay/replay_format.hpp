#pragma once
// A recorded ride: what the engine and the ride stood at when it began (the
// header), then per frame the time step and tilt the game read and the presses
// that reached it, then the bike's pose at a fixed rate of ride time (the track a
// ghost rides; files of format 1 have none), then the score and state hash it
// ended with. Frames that repeat the one before are kept as one run, so a steady
// stretch costs nothing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/time/time.hpp"

namespace replay {

// Bumped when the bytes change meaning; a newer file is refused, never guessed at.
inline constexpr std::uint16_t kFormatVersion = 2;
// The first format with a pose track.
inline constexpr std::uint16_t kTrackVersion = 2;
// A window's frames run whole ticks of 1/kTickRate s, so a step codes in a few bits.
inline constexpr double kTickRate = 960.0;

// The engine's clocks at the moment the ride's scene was built.
using ClockState = engine::Time::Snapshot;

// A value the ride read when it began (a stored setting or a ride flag).
struct Setting {
    std::string key;
    bool isText = false;
    std::int64_t number = 0;
    std::string text;
    bool operator==(const Setting&) const = default;
};

struct ReplayHeader {
    std::string gameVersion;
    std::uint64_t seed = 0;
    std::array<std::uint64_t, 4> randomState{};
    std::uint64_t schedulerSequence = 0;
    ClockState clock;
    std::string way;       // the way of playing: "endless", "timetrial", "free" or "level"
    std::string road;      // "oneway" or "twoway"
    std::string location;  // the settings key "mode": "grass", "desert", ...
    std::int32_t level = 0;
    std::int32_t bike = 0;
    // A frame's time step is a whole number of ticks of 1/tickRate s where it can be.
    double tickRate = kTickRate;
    // The tilt the ride read in the frame before its first, and the input's
    // calibration and gain, from which a phone's quantised sensor reading is coded.
    float startTilt = 0.0f;
    float tiltCalibration = 0.0f;
    float tiltSensitivity = 1.0f;
    std::vector<Setting> settings;
};

enum class EventKind : std::uint8_t { PointerDown, PointerUp, KeyDown, KeyUp };
inline constexpr int kEventKinds = 4;

// A press: a pointer going down or up on a named element, or a key.
struct ReplayEvent {
    EventKind kind = EventKind::PointerDown;
    std::uint8_t pointer = 0;  // which finger (pointer events only)
    std::uint16_t name = 0;    // index into Replay::names: the element or the key
    bool operator==(const ReplayEvent&) const = default;
};

// `repeat` frames alike: the same step and tilt; only the first has the events.
struct ReplayFrame {
    double dt = 0.0;
    float tilt = 0.0f;
    std::uint32_t firstEvent = 0;
    std::uint32_t eventCount = 0;
    std::uint32_t repeat = 1;
};

struct ReplayResult {
    std::int64_t score = 0;
    std::uint64_t hash = 0;   // `print hash` of the last frame
    bool finished = false;    // the ride reached its result panel
};

// The bike as the ride showed it at one moment: where it was and how it was turned.
struct PoseSample {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float yaw = 0.0f;   // degrees about the up axis (steering turns the body)
    float lean = 0.0f;  // degrees about the bike's side axis (a wheelie lifts the front)
    bool operator==(const PoseSample&) const = default;
};

// Samples of ride time 0, 1/rate, 2/rate, ... seconds (the game time since the ride's
// scene was built). Kept on a grid of 1/kTrackPositionSteps units and
// 1/kTrackAngleSteps degrees, which is all a ghost needs to show.
inline constexpr int kTrackRate = 10;
inline constexpr float kTrackPositionSteps = 16.0f;
inline constexpr float kTrackAngleSteps = 16.0f;

struct PoseTrack {
    int rate = kTrackRate;  // samples per second of ride time
    std::vector<PoseSample> samples;
    bool empty() const { return samples.empty(); }
};

struct Replay {
    std::uint16_t version = kFormatVersion;  // as the file said
    ReplayHeader header;
    std::vector<ReplayFrame> frames;
    std::vector<ReplayEvent> events;
    std::vector<std::string> names;
    std::uint64_t frameCount = 0;  // the frames the runs stand for
    PoseTrack track;
    ReplayResult result;
};

}  // namespace replay
