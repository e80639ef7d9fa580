/*
 * Drives the game one frame at a time: the clocks move on first, then the active scene and the
 * systems are called in a fixed order, with fixed steps paid for out of an accumulator of scaled
 * time. The run helpers feed the same loop with even frame lengths, and the notify calls pass
 * scene changes to the systems in the order they were added.
 */
#include "platform/time/engine.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/log/log.hpp"

namespace engine {

ServiceRegistry& servicesOf(const Engine& engine) { return const_cast<Engine&>(engine).services(); }

Engine::Engine(EngineConfig config) : random_(config.seed) {
    time_.fixedStep_ = config.fixedDeltaTime;
    time_.maxFixedSteps_ = config.maxFixedStepsPerFrame;
    time_.maximumDeltaTime_ = config.maximumDeltaTime;
}

// Systems are destroyed from the last added to the first, so a destructor may still use systems
// added before its own.
Engine::~Engine() {
    // The scene goes first, while the systems its components talk to still exist.
    scenes_.unload();
    while (!systems_.empty()) systems_.pop_back();
}

Scene& Engine::scene() {
    assert(scenes_.active() && "no scene loaded");
    return *scenes_.active();
}

void Engine::advanceClocks(double seconds) {
    seconds = std::max(0.0, seconds);
    time_.frameSeconds_ = seconds;
    // The cap applies before the time scale: with the default 0.16 s cap and a scale of 0.5, a 1 s
    // frame adds 0.08 s of game time, while the unscaled clock gains the full second.
    const double capped = std::min(seconds, time_.maximumDeltaTime_);
    const double scaled = capped * static_cast<double>(time_.timeScale_);
    time_.unscaledDeltaTime_ = static_cast<float>(seconds);
    time_.unscaledTime_ += seconds;
    time_.deltaTime_ = static_cast<float>(scaled);
    time_.time_ += scaled;
    time_.fixedAccumulator_ += scaled;
    time_.smoothDeltaTime_ = time_.frameCount_ == 0
                                 ? time_.deltaTime_
                                 : time_.smoothDeltaTime_ + (time_.deltaTime_ - time_.smoothDeltaTime_) * 0.2f;
    ++time_.frameCount_;
}

void Engine::frame(double seconds) {
    if (inFrame_) {
        programmingError("a frame was asked for from inside a frame");
        return;
    }
    // The destructor clears the flag on every way out of the frame, an exception included.
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    advanceClocks(seconds);
    scheduler_.setFrame(time_.frameCount_);
    for (auto& s : systems_) s->beginFrame(*this);

    // This pointer is used until removals are flushed, so the scene must outlive the loop below; a
    // requested load is applied after that.
    Scene* sc = scenes_.active();
    if (sc) sc->runStarts();

    // Slack: six frames of 1/60 s sum to a hair under 0.1 in doubles and must still
    // give five 0.02 steps (likewise at 30, 120 and 144 fps).
    constexpr double kSlack = 1e-9;
    const double fixed = time_.fixedStep_;
    const double seen = time_.fixedDeltaTime();  // the step as the game and the physics see it
    int steps = 0;
    while (fixed > 0.0 && time_.fixedAccumulator_ + kSlack >= fixed) {
        // Tested only when another step is due, so a frame needing exactly the cap keeps its
        // remainder.
        if (steps == time_.maxFixedSteps_) {
            // Past the cap the backlog is dropped: catching it up would make the next frame slower still.
            time_.fixedAccumulator_ = 0.0;
            break;
        }
        ++steps;
        time_.fixedAccumulator_ -= fixed;
        ++time_.fixedSteps_;
        time_.inFixedStep_ = true;
        if (sc) sc->runFixedUpdates();
        for (auto& s : systems_) s->fixedStep(*this, seen);
        time_.inFixedStep_ = false;
    }
    // The slack can let a step overdraw the accumulator by up to a billionth of a second.
    if (time_.fixedAccumulator_ < 0.0) time_.fixedAccumulator_ = 0.0;

    for (auto& s : systems_) s->input(*this);
    if (sc) sc->runUpdates();
    scheduler_.runDue();
    if (sc) sc->runLateUpdates();
    for (auto& s : systems_) s->render(*this);
    for (auto& s : systems_) s->visibility(*this);
    if (sc) sc->flushRemovals();
    for (auto& s : systems_) s->endFrame(*this);
    scenes_.applyPendingLoad();
    flushLog();
}

void Engine::runFrames(int count, double fps) {
    for (int i = 0; i < count; ++i) frame(1.0 / fps);
}

void Engine::runSeconds(double seconds, double fps) {
    // Rounds to whole frames: 0.33 s at 60 fps is 19.8, so 20 run.
    const auto frames = static_cast<int>(std::llround(seconds * fps));
    runFrames(frames, fps);
}

void Engine::notifySceneBuilding(Scene& scene) {
    for (auto& s : systems_) s->sceneBuilding(*this, scene);
}

void Engine::notifySceneLoaded(Scene& scene) {
    for (auto& s : systems_) s->sceneLoaded(*this, scene);
}

void Engine::notifySceneUnloaded(Scene& scene) {
    for (auto& s : systems_) s->sceneUnloaded(*this, scene);
}

}  // namespace engine
