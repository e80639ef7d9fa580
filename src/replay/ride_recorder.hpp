#pragma once
// Records every ride: when the ride's scene is about to be built it notes what
// the engine stands at (clocks, random state, the scheduler's count) and what
// the game says of the ride, then each frame the step, the tilt the game reads
// and the presses that reached the input, and at each frame's end the bike's pose
// for the track (interpolated to the track's fixed moments of ride time), until
// the game says the ride is over or the scene is left. The finished recording
// goes to `done`.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/time/engine.hpp"
#include "replay/replay_codec.hpp"

namespace replay {

struct RecorderHooks {
    // The ride's own part of the header (way, bike, location, level, settings).
    std::function<void(engine::Engine&, ReplayHeader&)> describe;
    // The result once the ride is over, nullopt while it runs; when `leaving`
    // (the scene is being left) the result as it stands.
    std::function<std::optional<ReplayResult>(engine::Engine&, bool leaving)> ended;
    // The ride is over (finished) or left (not finished): the file and its result.
    std::function<void(engine::Engine&, std::vector<std::uint8_t>&& file, const ReplayHeader&, const ReplayResult&)> done;
    // The bike's pose as the frame left it, nullopt while there is none to show.
    std::function<std::optional<PoseSample>(engine::Engine&)> pose;
};

// The engine's moment a ride starts from, as the header keeps it (and the player restores).
void captureEngine(engine::Engine& engine, ReplayHeader& header);
void restoreEngine(engine::Engine& engine, const ReplayHeader& header);

class RideRecorder final : public engine::EngineSystem {
public:
    // Pointers followed at once (fingers and the keyboard's pressed controls).
    static constexpr std::size_t kPointerSlots = 16;

    RideRecorder(std::string sceneName, RecorderHooks hooks);

    // Off while a replay plays (a replay is not a ride of its own).
    void setEnabled(bool on) { enabled_ = on; }
    bool recording() const { return writer_.recording(); }
    const ReplayWriter& writer() const { return writer_; }

    void sceneBuilding(engine::Engine& engine, engine::Scene& scene) override;
    void beginFrame(engine::Engine& engine) override;
    void endFrame(engine::Engine& engine) override;
    void sceneUnloaded(engine::Engine& engine, engine::Scene& scene) override;

private:
    std::uint16_t nameIndex(std::string_view name);
    int slotOf(int pointerId, bool claim);
    void finish(engine::Engine& engine, const ReplayResult& result);
    void samplePose(engine::Engine& engine);

    std::string sceneName_;
    RecorderHooks hooks_;
    bool enabled_ = true;
    ReplayWriter writer_;
    ReplayHeader header_;
    std::vector<std::string> names_;
    struct Slot {
        int pointerId = 0;
        std::uint16_t name = 0;
        bool used = false;
    };
    std::array<Slot, kPointerSlots> slots_{};
    std::vector<ReplayEvent> events_;
    std::optional<PoseSample> lastPose_;  // at the end of the frame before, at ride time lastPoseTime_
    double lastPoseTime_ = 0.0;
};

}  // namespace replay
