#pragma once
// The replay file: "LSRP", the format version, the file's length, the header,
// the frames, the pose track (from format 2), the names and the result, then a
// CRC-32 of all that came before.
// Frames are coded against the frame before: a run byte stands for up to 128
// frames alike; otherwise one flags byte says how the step and the tilt moved
// (a tick more or less, a lean of the virtual tilt, a step of the phone's
// quantised sensor, or the exact value) and whether presses follow.
// The track is a bit stream: each of a sample's five values on its grid, less what
// the two samples before it foretell (a steady ride foretells itself), in a code of
// 1 bit for no change, 3 for a step either way and more for larger changes; the
// last byte is padded with ones.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

    // The track's own buffer: an hour at ten samples a second.
    static constexpr std::size_t kReservedTrackBytes = 96 * 1024;

    void begin(const ReplayHeader& header, int trackRate = kTrackRate);
    // The frame's step and the tilt the game read, and the presses that reached it.
    void frame(double dt, float tilt, std::span<const ReplayEvent> events);
    // The track's next sample (ride time trackSamples() / trackRate()). A pose off
    // the track's grid (not a number, or farther out than it reaches) ends the track,
    // as does a day's worth of samples.
    void pose(const PoseSample& sample);
    // The finished file; the writer is empty again afterwards.
    std::vector<std::uint8_t> finish(std::span<const std::string> names, const ReplayResult& result);

    bool recording() const { return recording_; }
    std::uint64_t frameCount() const { return frames_; }
    std::size_t bytes() const { return out_.size() + track_.size(); }
    std::uint64_t trackSamples() const { return trackSamples_; }
    bool trackEnded() const { return trackEnded_; }
    int trackRate() const { return trackRate_; }

private:
    void flushRun();
    void bits(std::uint64_t value, int count);
    void residual(std::int64_t r);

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

    std::vector<std::uint8_t> track_;
    std::uint64_t trackSamples_ = 0;
    int trackRate_ = kTrackRate;
    bool trackEnded_ = false;
    std::uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
    std::array<std::int64_t, 5> last_{}, beforeLast_{};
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

// Writes a decoded replay back into bytes (the same bytes the recorder gave; a file
// of an older format comes back in the present one).
std::vector<std::uint8_t> encodeReplay(const Replay& replay);

// The pose a fraction f of the way from a to b (turns take the short way round).
PoseSample mixPoses(const PoseSample& a, const PoseSample& b, float f);

// The track's pose at a moment of ride time, between the samples either side of it;
// nullopt before the first or after the last.
std::optional<PoseSample> poseAt(const PoseTrack& track, double rideTime);

// The tilt a phone's sensor gives from a reading on the sensor grid, as the input computes it.
float sensorTilt(std::int32_t steps, float calibration, float sensitivity);

// URL-safe base64 without padding, for links; decoding refuses anything else.
std::string toBase64Url(std::span<const std::uint8_t> bytes);
bool fromBase64Url(std::string_view text, std::vector<std::uint8_t>& bytes);

}  // namespace replay
