#pragma once
// The engine's clocks. Game time accumulates in double seconds so hours of play
// do not drift. Fixed steps are counted against game time with the step as a
// double (exactly 50 a second at 0.02, however long the ride); the game and the
// physics see the step as the float they declare (0.02f = 0.0199999996), and the
// time of a fixed step is the integer count of steps times that float, so it
// carries no rounding from a running sum. The frame and step durations are read
// as floats.

#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds since start; inside fixedUpdate, the time of that fixed step.
    double time() const { return inFixedStep_ ? fixedTime() : time_; }
    // Scaled duration of this frame (capped); inside fixedUpdate, the fixed step.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : deltaTime_; }
    float fixedDeltaTime() const { return static_cast<float>(fixedStep_); }
    // The time of the latest fixed step, counted in the steps the game has seen.
    double fixedTime() const { return static_cast<double>(fixedSteps_) * static_cast<double>(fixedDeltaTime()); }
    double fixedStep() const { return fixedStep_; }
    void setFixedDeltaTime(double seconds) { fixedStep_ = seconds; }
    float timeScale() const { return timeScale_; }
    // 0 freezes game time: no fixed steps, no timer or wait advances.
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    double maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(double seconds) { maximumDeltaTime_ = seconds; }
    // At most this many fixed steps in one frame; a longer frame's backlog is dropped.
    int maxFixedStepsPerFrame() const { return maxFixedSteps_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    // The seconds this frame was asked to run, as given (before the cap and the scale).
    double frameSeconds() const { return frameSeconds_; }

    // The clocks as they stand, for a replay to start from the same moment.
    struct Snapshot {
        double time = 0.0;
        double unscaledTime = 0.0;
        double fixedAccumulator = 0.0;
        std::uint64_t fixedSteps = 0;
        std::uint64_t frameCount = 0;
        float timeScale = 1.0f;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
    };
    Snapshot snapshot() const {
        return {time_, unscaledTime_, fixedAccumulator_, fixedSteps_, frameCount_,
                timeScale_, deltaTime_, unscaledDeltaTime_, smoothDeltaTime_};
    }
    void restore(const Snapshot& s) {
        time_ = s.time;
        unscaledTime_ = s.unscaledTime;
        fixedAccumulator_ = s.fixedAccumulator;
        fixedSteps_ = s.fixedSteps;
        frameCount_ = s.frameCount;
        setTimeScale(s.timeScale);
        deltaTime_ = s.deltaTime;
        unscaledDeltaTime_ = s.unscaledDeltaTime;
        smoothDeltaTime_ = s.smoothDeltaTime;
    }

private:
    friend class Engine;

    double time_ = 0.0;
    std::uint64_t fixedSteps_ = 0;
    double unscaledTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    double maximumDeltaTime_ = 8 * 0.02;
    double fixedStep_ = 0.02;
    int maxFixedSteps_ = 8;
    float deltaTime_ = 0.0f;
    float timeScale_ = 1.0f;
    float unscaledDeltaTime_ = 0.0f;
    float smoothDeltaTime_ = 0.0f;
    std::uint64_t frameCount_ = 0;
    double frameSeconds_ = 0.0;
    bool inFixedStep_ = false;
};

}  // namespace engine
