// Fuzz target for the replay reader. Besides not crashing: a fault is a message,
// never an empty one; a replay that reads at all writes back to bytes that read
// to the same frames and pose track (an older format's file comes back in the
// present one), and those bytes write back to themselves. Each input is read
// as it is and once more with its length and checksum made right, or the mutations
// would seldom get past the checksum to the frames behind it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

#include "fuzz_check.hpp"
#include "replay/replay_codec.hpp"

namespace {

void check(std::span<const std::uint8_t> bytes) {
    const auto first = replay::decodeReplay(bytes);
    if (const auto* error = std::get_if<replay::ReplayError>(&first)) {
        FUZZ_CHECK(!error->message.empty(), "a refused replay says nothing");
        return;
    }
    const replay::Replay& r = std::get<replay::Replay>(first);
    std::uint64_t frames = 0;
    for (const replay::ReplayFrame& f : r.frames) {
        FUZZ_CHECK(f.repeat >= 1, "a run of no frames");
        FUZZ_CHECK(f.firstEvent + f.eventCount <= r.events.size(), "a frame's presses lie past the end");
        frames += f.repeat;
    }
    FUZZ_CHECK(frames == r.frameCount, "the runs do not add up to the frame count");
    for (const replay::ReplayEvent& e : r.events) FUZZ_CHECK(e.name < r.names.size(), "a press names nothing");
    FUZZ_CHECK(r.track.rate > 0, "a track without a rate");
    FUZZ_CHECK(r.version >= replay::kTrackVersion || r.track.empty(), "a track in a file of the first format");
    for (const replay::PoseSample& p : r.track.samples) {
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.yaw) &&
                       std::isfinite(p.lean),
                   "a pose that is not a number");
    }

    const std::vector<std::uint8_t> written = replay::encodeReplay(r);
    const auto again = replay::decodeReplay(written);
    FUZZ_CHECK(std::holds_alternative<replay::Replay>(again), "a replay written back does not read");
    const replay::Replay& r2 = std::get<replay::Replay>(again);
    FUZZ_CHECK(r2.frameCount == r.frameCount && r2.names == r.names && r2.events == r.events &&
                   r2.result.hash == r.result.hash && r2.result.score == r.result.score &&
                   r2.track.samples == r.track.samples && r2.version == replay::kFormatVersion,
               "a replay written back reads differently");
    FUZZ_CHECK(replay::encodeReplay(r2) == written, "writing back is not stable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(std::span<const std::uint8_t>(data, size));
    std::vector<std::uint8_t> stamped(data, data + size);
    replay::stampReplay(stamped);
    check(stamped);
    return 0;
}
