#pragma once
// The replay file: "LSRP", the format version, the file's length, the header,
// the frames, the names and the result, then a CRC-32 of all that came before.
// Frames are coded against the frame before: a run byte stands for up to 128
// frames alike; otherwise one flags byte says how the step and the tilt moved
// (a tick more or less, a lean of the virtual tilt, a step of the phone's
// quantised sensor, or the exact value) and whether presses follow.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input/input.hpp"
#include "replay/replay_format.hpp"

namespace replay {

// A file larger than this is refused before it is read (hours of riding fit well inside).
inline constexpr std::size_t kMaxReplayBytes = std::size_t{4} << 20;
// A phone's sideways reading is kept on this grid (in g) so it codes in a byte a frame.
inline constexpr float kSensorSteps = engine::Input::kSensorSteps;

// Writes a replay as the ride goes: `begin` at the ride's start, `frame` each
// frame, `finish` at its end. It works in a buffer reserved up front, so a
// frame allocates nothing until the buffer (an hour of a steady ride) is full.
class ReplayWriter {
public:
    static constexpr std::size_t kReservedBytes = 512 * 1024;

    void begin(const ReplayHeader& header);
    // The frame's step and the tilt the game read, and the presses that reached it.
    void frame(double dt, float tilt, std::span<const ReplayEvent> events);
    // The finished file; the writer is empty again afterwards.
    std::vector<std::uint8_t> finish(std::span<const std::string> names, const ReplayResult& result);

    bool recording() const { return recording_; }
    std::uint64_t frameCount() const { return frames_; }
    std::size_t bytes() const { return out_.size(); }

private:
    void flushRun();

    std::vector<std::uint8_t> out_;
    bool recording_ = false;
    std::uint64_t frames_ = 0;
    std::uint32_t run_ = 0;  // frames alike still to be written
    double tickRate_ = 960.0;
    float calibration_ = 0.0f, sensitivity_ = 1.0f;
    double dt_ = -1.0;
    std::int64_t ticks_ = -1;  // the last step in ticks, -1 when it was not a whole number of them
    float tilt_ = 0.0f;
    std::int32_t sensor_ = 0;
};

struct ReplayError {
    std::string message;
};

using DecodeResult = std::variant<Replay, ReplayError>;

// Checks and reads a replay. Every fault (not a replay, cut short, damaged, from a
// newer version) is one message; nothing is half-read.
DecodeResult decodeReplay(std::span<const std::uint8_t> bytes);

// Sets the length and the checksum of a file that starts as a replay to what its
// bytes are (tools and the fuzzer reach the parts behind the checksum with it).
void stampReplay(std::vector<std::uint8_t>& bytes);

// Writes a decoded replay back into bytes (the same bytes the recorder gave).
std::vector<std::uint8_t> encodeReplay(const Replay& replay);

// The tilt a phone's sensor gives from a reading on the sensor grid, as the input computes it.
float sensorTilt(std::int32_t steps, float calibration, float sensitivity);

// URL-safe base64 without padding, for links; decoding refuses anything else.
std::string toBase64Url(std::span<const std::uint8_t> bytes);
bool fromBase64Url(std::string_view text, std::vector<std::uint8_t>& bytes);

}  // namespace replay
