#include "platform/render/render_scale.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// A window is late when its slow frames pass the budget by more than a paced
// display's jitter, and fast when they leave well over a third of it.
constexpr double kLate = 1.1;
constexpr double kFast = 0.6;
// A late window aims its slow frames at this share of the budget.
constexpr double kAim = 0.75;
// One step up: this many times the pixels.
constexpr float kStepUp = 1.15f;
// Longest wait, in windows, before trying a step up again after one ran late,
// and before trying a step down again after one did not pay (a failed try costs
// a window of slower frames, so where scaling never pays it is tried rarely).
constexpr int kLongestHold = 64;
constexpr int kLongestDropHold = 256;
// A step down pays when the frames get faster by at least this share of what
// the pixels taken off would save if drawing were all pixels (a busy machine
// moves a window's times by a tenth or more, so a small gain proves nothing).
constexpr double kDropPays = 0.5;
// A frame this long was a stall (a hidden window, a scene load), not drawing.
constexpr double kStall = 0.5;
}  // namespace

float RenderScale::lowest() const { return comfortable() * std::sqrt(kLeastPixelShare); }

void RenderScale::setDisplayDensity(float deviceDensity) {
    if (!(deviceDensity > 0.0f) || deviceDensity == display_) return;
    const bool wasComfortable = density_ == comfortable();
    display_ = deviceDensity;
    setDensity(wasComfortable ? comfortable() : density_);
}

void RenderScale::setFixed(std::optional<float> fraction) {
    if (fraction) fraction = std::clamp(*fraction, 0.25f, 1.0f);
    fixed_ = fraction;
    count_ = 0;
    onTime_ = 0;
    probeFrom_ = 0.0f;
    dropFrom_ = 0.0f;
}

void RenderScale::addFrame(double seconds) {
    if (fixed_ || !(seconds > 0.0) || seconds > kStall) return;
    frames_[count_++] = seconds;
    if (count_ < kWindow) return;
    count_ = 0;
    judgeWindow();
}

void RenderScale::judgeWindow() {
    std::array<double, kWindow> sorted = frames_;
    const auto slow = sorted.begin() + static_cast<std::ptrdiff_t>(kWindow * 9 / 10);
    std::nth_element(sorted.begin(), slow, sorted.end());
    const double slowFrame = *slow;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(kWindow / 2);
    std::nth_element(sorted.begin(), middle, slow);
    const double medianFrame = *middle;

    if (dropHold_ > 0) --dropHold_;
    if (dropFrom_ > 0.0f) {
        const float from = dropFrom_;
        dropFrom_ = 0.0f;
        const double pixelsTakenOff = 1.0 - (density_ * density_) / (from * from);
        if (medianFrame > medianBeforeDrop_ * (1.0 - kDropPays * pixelsTakenOff)) {
            // Fewer pixels did not make the frames faster: back, and stay there a while.
            setDensity(from);
            dropHold_ = dropWait_;
            dropWait_ = std::min(dropWait_ * 2, kLongestDropHold);
            onTime_ = 0;
            return;
        }
    }

    if (slowFrame > kLate * kFrameBudget) {
        onTime_ = 0;
        if (probeFrom_ > 0.0f) {
            // The step tried was too much: back, and wait twice as long before the next.
            setDensity(probeFrom_);
            probeFrom_ = 0.0f;
            holdBeforeProbe_ = std::min(holdBeforeProbe_ * 2, kLongestHold);
            return;
        }
        if (dropHold_ > 0) return;
        // Drawing time goes with the pixels: take off what the lateness says, at most half.
        const double pixels = std::clamp(kAim * kFrameBudget / slowFrame, 0.5, 0.9);
        const float before = density_;
        setDensity(density_ * static_cast<float>(std::sqrt(pixels)));
        if (density_ < before) {
            dropFrom_ = before;
            medianBeforeDrop_ = medianFrame;
        }
        return;
    }
    if (slowFrame < kFast * kFrameBudget) {
        probeFrom_ = 0.0f;
        onTime_ = 0;
        setDensity(density_ * std::sqrt(kStepUp));
        return;
    }
    if (probeFrom_ > 0.0f) {
        probeFrom_ = 0.0f;  // the step held
        return;
    }
    if (++onTime_ >= holdBeforeProbe_ && density_ < highest()) {
        onTime_ = 0;
        probeFrom_ = density_;
        setDensity(density_ * std::sqrt(kStepUp));
    }
}

void RenderScale::setDensity(float density) { density_ = std::clamp(density, lowest(), highest()); }

float RenderScale::sceneScale(float framebufferDensity) const {
    if (!(framebufferDensity > 0.0f)) return 1.0f;
    return std::min(1.0f, density() / framebufferDensity);
}

float RenderScale::canvasDensity() const {
    // Up to the next tenth, but a density a hair over one (1.5002 from a fixed share) stays on it.
    const float stepped = std::ceil(density() * 10.0f - 0.05f) / 10.0f;
    return std::clamp(stepped, comfortable(), highest());
}

}  // namespace engine
