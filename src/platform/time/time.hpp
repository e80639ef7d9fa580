#pragma once
// The engine's clocks. Game time accumulates in double seconds so hours of play
// do not drift; the frame and step durations are floats as the game reads them.

#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds since start; inside fixedUpdate, the time of that fixed step.
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    // Scaled duration of this frame (capped); inside fixedUpdate, the fixed step.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds; }
    float timeScale() const { return timeScale_; }
    // 0 freezes game time: no fixed steps, no timer or wait advances.
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    double maximumDeltaTime() const { return maximumDeltaTime_; }
    void setMaximumDeltaTime(double seconds) { maximumDeltaTime_ = seconds; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

private:
    friend class Engine;

    double time_ = 0.0;
    double fixedTime_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    double maximumDeltaTime_ = 1.0 / 3.0;
    float deltaTime_ = 0.0f;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1.0f;
    float unscaledDeltaTime_ = 0.0f;
    float smoothDeltaTime_ = 0.0f;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
