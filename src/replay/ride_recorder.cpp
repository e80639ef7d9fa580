/*
 * Turns a ride into a replay file while it is played. Building the named scene captures the
 * engine's state and opens the writer; each frame's start then writes the step, tilt and presses,
 * and each frame's end adds poses to the track and asks the game's hook whether the ride is over.
 * finish stamps the result with the state hash and hands the file on. The name list and the
 * pointer slots belong to one ride and are cleared when the next is built.
 */
#include "replay/ride_recorder.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/time/state_hash.hpp"
#include "platform/ui/ui_system.hpp"

namespace replay {

void captureEngine(engine::Engine& engine, ReplayHeader& header) {
    header.clock = engine.time().snapshot();
    for (int i = 0; i < 4; ++i) header.randomState[static_cast<std::size_t>(i)] = engine.random().stateWord(i);
    header.schedulerSequence = engine.scheduler().sequence();
}

// Sets back exactly what captureEngine stores, so a field added to one has to be added to the
// other.
void restoreEngine(engine::Engine& engine, const ReplayHeader& header) {
    engine.time().restore(header.clock);
    for (int i = 0; i < 4; ++i) engine.random().setStateWord(i, header.randomState[static_cast<std::size_t>(i)]);
    engine.scheduler().setSequence(header.schedulerSequence);
}

RideRecorder::RideRecorder(std::string sceneName, RecorderHooks hooks)
    : sceneName_(std::move(sceneName)), hooks_(std::move(hooks)) {
    names_.reserve(64);
    events_.reserve(64);
}

void RideRecorder::sceneBuilding(engine::Engine& engine, engine::Scene& scene) {
    if (!enabled_ || scene.name() != sceneName_) return;
    header_ = {};
    captureEngine(engine, header_);
    if (const auto* input = engine.services().find<engine::Input>()) {
        header_.startTilt = input->acceleration().x;
        header_.tiltCalibration = input->calibrationOffset;
        header_.tiltSensitivity = input->sensitivity;
    }
    if (hooks_.describe) hooks_.describe(engine, header_);
    names_.clear();
    slots_ = {};
    lastPose_.reset();
    // Comes last, because describe has to have filled the header before the writer takes it.
    writer_.begin(header_);
}

std::uint16_t RideRecorder::nameIndex(std::string_view name) {
    // A name is stored once, at the index of its first use, and events refer to it by that index;
    // the list goes to the writer at the end.
    const auto it = std::find(names_.begin(), names_.end(), name);
    if (it != names_.end()) return static_cast<std::uint16_t>(it - names_.begin());
    names_.emplace_back(name);
    return static_cast<std::uint16_t>(names_.size() - 1);
}

int RideRecorder::slotOf(int pointerId, bool claim) {
    // A pointer that already holds a slot gets it back, even when claiming; otherwise a claim
    // takes the lowest free one. With slots 0 and 2 in use, a new pointer gets 1. With all of them
    // taken the answer is -1 and the press is dropped.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].used && slots_[i].pointerId == pointerId) return static_cast<int>(i);
    }
    if (!claim) return -1;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].used) {
            slots_[i] = {pointerId, 0, true};
            return static_cast<int>(i);
        }
    }
    return -1;
}

void RideRecorder::beginFrame(engine::Engine& engine) {
    if (!writer_.recording()) return;
    const auto* input = engine.services().find<engine::Input>();
    const auto* ui = engine.services().find<engine::UiSystem>();
    events_.clear();
    if (input) {
        // A press is kept by the element it lands on, so a replay presses that element
        // wherever the screen puts it; a press on nothing named moves nothing.
        for (const engine::PointerInput& p : input->pointerEvents()) {
            if (p.phase == engine::PointerPhase::Move) continue;
            if (p.phase == engine::PointerPhase::Down) {
                const engine::GameObject* hit = ui && engine.hasScene() ? ui->hitTest(engine.scene(), ui->toCanvas(p.position)) : nullptr;
                if (!hit || hit->name().empty()) continue;
                const int slot = slotOf(p.pointerId, true);
                if (slot < 0) continue;
                slots_[static_cast<std::size_t>(slot)].name = nameIndex(hit->name());
                events_.push_back({EventKind::PointerDown, static_cast<std::uint8_t>(slot), slots_[static_cast<std::size_t>(slot)].name});
            } else {
                const int slot = slotOf(p.pointerId, false);
                // No slot means the press was not recorded, so the release is left out too.
                if (slot < 0) continue;
                events_.push_back({EventKind::PointerUp, static_cast<std::uint8_t>(slot), slots_[static_cast<std::size_t>(slot)].name});
                slots_[static_cast<std::size_t>(slot)].used = false;
            }
        }
        for (const engine::KeyInput& k : input->keyEvents()) {
            events_.push_back({k.down ? EventKind::KeyDown : EventKind::KeyUp, 0, nameIndex(k.key)});
        }
    }
    const float tilt = input ? input->acceleration().x : 0.0f;
    // Written even when there are no events or no input, since the replay needs the time step of
    // each frame.
    writer_.frame(engine.time().frameSeconds(), tilt, events_);
}

void RideRecorder::samplePose(engine::Engine& engine) {
    if (!hooks_.pose) return;
    const std::optional<PoseSample> now = hooks_.pose(engine);
    if (!now) return;
    const double rideTime = engine.time().time() - header_.clock.time;
    const double rate = writer_.trackRate();
    // One frame can owe several samples or none. At 10 a second, sample 3 is due at 0.3 s; with
    // frame ends at 0.28 and 0.32 it is mixed halfway between the two poses.
    while (!writer_.trackEnded()) {
        const double due = static_cast<double>(writer_.trackSamples()) / rate;
        if (due > rideTime) break;
        // A moment between two frames' ends gets the pose between theirs.
        if (lastPose_ && rideTime > lastPoseTime_ && due > lastPoseTime_) {
            writer_.pose(mixPoses(*lastPose_, *now, static_cast<float>((due - lastPoseTime_) / (rideTime - lastPoseTime_))));
        } else {
            // Without an earlier pose, or with ride time standing still, there is nothing to mix
            // between and the weight could not be divided out.
            writer_.pose(*now);
        }
    }
    lastPose_ = now;
    lastPoseTime_ = rideTime;
}

void RideRecorder::endFrame(engine::Engine& engine) {
    if (!writer_.recording()) return;
    samplePose(engine);
    if (!hooks_.ended) return;
    // Left (a scene load is asked for): the ride stops with this frame, as it stands.
    const bool leaving = engine.scenes().loadPending();
    // The hook is asked even when leaving, so it can supply the score so far; if it gives none, an
    // empty, unfinished result is kept.
    if (std::optional<ReplayResult> result = hooks_.ended(engine, leaving)) {
        finish(engine, *result);
    } else if (leaving) {
        finish(engine, {});
    }
}

void RideRecorder::sceneUnloaded(engine::Engine&, engine::Scene& scene) {
    // Torn down without a frame's end (the program closing): nothing worth keeping.
    if (writer_.recording() && scene.name() == sceneName_) writer_.finish(names_, {});
}

void RideRecorder::finish(engine::Engine& engine, const ReplayResult& result) {
    ReplayResult r = result;
    // Any hash the hook put in the result is replaced by the engine's own here.
    r.hash = engine::stateHash(engine);
    std::vector<std::uint8_t> file = writer_.finish(names_, r);
    if (hooks_.done) hooks_.done(engine, std::move(file), header_, r);
}

}  // namespace replay
