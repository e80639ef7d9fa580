/*
 * Feeds a recorded ride back into the engine frame by frame. start puts the settings, clocks and
 * random state where they stood and loads the scene; after that step, or next for a driver that
 * runs frames itself, takes one frame per call and queues its tilt and presses before giving out
 * its time step. A small engine system watches the player and cancels a scene load asked for in
 * the last recorded frame. start has to come before the first step, and the destructor hands the
 * input and the recorder back.
 */
#include "replay/ride_player.hpp"

#include <utility>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"
#include "replay/ride_recorder.hpp"

namespace replay {
namespace {

// Pointer ids of a replay's presses, clear of the devices' own.
constexpr int kFirstReplayPointer = 5000;

// The centre of the active element of that name, in screen pixels.
bool elementCentre(engine::Engine& engine, std::string_view name, engine::Vec2& at) {
    if (!engine.hasScene()) return false;
    const auto* ui = engine.services().find<engine::UiSystem>();
    for (const auto& object : engine.scene().objects()) {
        // Objects hidden or about to be removed are passed over, so of several with one name the
        // first live one that has a rectangle is taken.
        if (object->name() != name || object->removalPending() || !object->activeInHierarchy()) continue;
        if (const auto* rt = object->getComponent<engine::RectTransform>()) {
            const engine::Vec2 centre = rt->rect().center();
            at = ui ? ui->toScreen(centre) : centre;
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

// Calls off, at the last recorded frame's end, a load that frame asked for.
class PlaybackEnd final : public engine::EngineSystem {
public:
    const RidePlayer* player = nullptr;
    void endFrame(engine::Engine& engine) override {
        // done is already true here in the last frame, because next counts a frame before it runs.
        if (player && player->done()) engine.scenes().cancelPendingLoad();
    }
};

}  // namespace

RidePlayer::RidePlayer(engine::Engine& engine, Replay replay, std::string sceneName,
                       std::function<void(engine::Engine&, const ReplayHeader&)> applySettings)
    : engine_(engine), replay_(std::move(replay)), sceneName_(std::move(sceneName)),
      applySettings_(std::move(applySettings)) {}

RidePlayer::~RidePlayer() {
    // The system stays in the engine after the player is gone, so its pointer is cleared, but only
    // if a later player has not taken it over.
    if (auto* end = engine_.services().find<PlaybackEnd>(); end && end->player == this) end->player = nullptr;
    if (auto* input = engine_.services().find<engine::Input>()) input->setReplayTilt(std::nullopt);
    if (auto* recorder = engine_.services().find<RideRecorder>()) recorder->setEnabled(true);
}

void RidePlayer::start() {
    auto* end = engine_.services().find<PlaybackEnd>();
    (end ? *end : engine_.addSystem<PlaybackEnd>()).player = this;
    // The recorder goes off before the load, or it would record the replay as a new ride when the
    // scene is built.
    if (auto* recorder = engine_.services().find<RideRecorder>()) recorder->setEnabled(false);
    if (auto* input = engine_.services().find<engine::Input>()) input->setReplayTilt(replay_.header.startTilt);
    if (applySettings_) applySettings_(engine_, replay_.header);
    // Last before the load, so nothing the settings step does to the clocks or the random state
    // reaches the scene.
    restoreEngine(engine_, replay_.header);
    engine_.scenes().loadNow(sceneName_);
}

double RidePlayer::prepare() {
    // Valid only while done is false; next checks that first.
    const ReplayFrame& f = replay_.frames[run_];
    auto* input = engine_.services().find<engine::Input>();
    if (!input) return f.dt;
    input->setReplayTilt(f.tilt);
    // Presses belong to a run's first frame: with repeat 3 they are queued once, and the other two
    // frames get the tilt alone.
    if (inRun_ != 0) return f.dt;
    for (std::uint32_t i = 0; i < f.eventCount; ++i) {
        const ReplayEvent& e = replay_.events[f.firstEvent + i];
        const std::string& name = replay_.names[e.name];
        const int pointer = kFirstReplayPointer + e.pointer;
        switch (e.kind) {
            case EventKind::KeyDown: input->replayKey(name, true); break;
            case EventKind::KeyUp: input->replayKey(name, false); break;
            case EventKind::PointerDown: {
                engine::Vec2 at{0.0f};
                // An element the replay cannot find is not pressed (it was on screen when recorded).
                if (!elementCentre(engine_, name, at)) break;
                input->replayPointer(pointer, engine::PointerPhase::Down, at);
                pointerDown_[e.pointer] = true;
                downAt_[e.pointer] = at;
                break;
            }
            case EventKind::PointerUp: {
                // A press that was skipped for want of its element gets no release either.
                if (!pointerDown_[e.pointer]) break;
                // Released where it went down when the element has gone meanwhile.
                engine::Vec2 at = downAt_[e.pointer];
                elementCentre(engine_, name, at);
                input->replayPointer(pointer, engine::PointerPhase::Up, at);
                pointerDown_[e.pointer] = false;
                break;
            }
        }
    }
    return f.dt;
}

std::optional<double> RidePlayer::next() {
    if (done()) return std::nullopt;
    const double dt = prepare();
    if (++inRun_ >= replay_.frames[run_].repeat) {
        ++run_;
        inRun_ = 0;
    }
    ++played_;
    return dt;
}

bool RidePlayer::step(const std::function<void(double seconds)>& runFrame) {
    const std::optional<double> dt = next();
    if (!dt) return false;
    if (runFrame) {
        runFrame(*dt);
    } else {
        engine_.frame(*dt);
    }
    return true;
}

}  // namespace replay
