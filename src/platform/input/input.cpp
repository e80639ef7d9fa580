/*
 * Turns device or replay events into the state a game reads during one frame. The feeding calls
 * only append to queues, and beginFrame drains these into the held, pressed and released keys, the
 * wheel and the event lists, so key answers stay the same until the next frame. During a replay,
 * device events are kept out of the queues and the replay's own calls fill them. Tilt is chosen on
 * each read: replay first, then virtual tilt, then sensor.
 */
#include "platform/input/input.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace engine {
namespace {

bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool contains(const std::vector<std::string>& keys, std::string_view key) {
    return std::any_of(keys.begin(), keys.end(), [key](const std::string& k) { return sameKey(k, key); });
}

std::string lowered(std::string_view key) {
    std::string out(key);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Back towards upright at the return rate (let go, or steering the other way), leaning at the lean rate.
float Input::nextVirtualTilt(float tilt, float target, float dt) {
    const bool returning = tilt != 0.0f && (target == 0.0f || (target > 0.0f) != (tilt > 0.0f));
    if (returning) {
        const float left = std::abs(tilt) - Input::kVirtualTiltReturnRate * dt;
        if (left >= 0.0f || target == 0.0f) return std::copysign(std::max(left, 0.0f), tilt);
        // Upright within this step: the rest of it leans the other way.
        dt = -left / Input::kVirtualTiltReturnRate;
        tilt = 0.0f;
    }
    const float step = Input::kVirtualTiltRate * dt;
    return tilt < target ? std::min(target, tilt + step) : std::max(target, tilt - step);
}

Vec3 Input::acceleration() const {
    // The replayed tilt is returned as it stands, with no calibration, gain or limit applied
    // again.
    if (replayTilt_) return {*replayTilt_, 0.0f, -1.0f};
    if (virtualTiltSteers()) {
        const float t = virtualTilt_;
        // z shrinks as the tilt grows, as gravity would: a tilt of 0.6 gives z = -0.8.
        return {std::clamp(t * sensitivity, -kMaxTilt, kMaxTilt), 0.0f, -std::sqrt(std::max(0.0f, 1.0f - t * t))};
    }
    // The offset comes off before the gain: a reading of 0.5 with offset 0.1 and sensitivity 2
    // gives 0.8.
    const float x = (rawAcceleration_.x - calibrationOffset) * sensitivity;
    return {std::clamp(x, -kMaxTilt, kMaxTilt), rawAcceleration_.y, rawAcceleration_.z};
}

bool Input::virtualTiltSteers() const {
    // Without this, x would jump back to the sensor as soon as the released buttons let the tilt
    // reach 0.
    if (hasAccelerometer_ && steeringMode_ == SteeringMode::Buttons) return true;
    return steerDirection_ != 0 || steerAxis_ != 0.0f || virtualTilt_ != 0.0f;
}

void Input::setSensorAcceleration(Vec3 g) {
    // For example 0.1 becomes 26/256, about 0.1016. A non-finite reading skips the rounding and is
    // stored unchanged.
    if (std::isfinite(g.x)) g.x = std::round(g.x * kSensorSteps) / kSensorSteps;
    rawAcceleration_ = g;
}

void Input::dropQueued() {
    queuedKeys_.clear();
    queued_.clear();
    queuedWheel_ = 0.0f;
}

void Input::setVirtualSteer(int direction) { steerDirection_ = std::clamp(direction, -1, 1); }

void Input::setVirtualSteerAxis(float value) {
    // A NaN would pass through clamp and stick in the virtual tilt, so non-finite input counts as
    // centred.
    steerAxis_ = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

bool Input::getKey(std::string_view key) const { return contains(held_, key); }
bool Input::getKeyDown(std::string_view key) const { return contains(down_, key); }
bool Input::getKeyUp(std::string_view key) const { return contains(up_, key); }

void Input::keyDown(std::string_view key) {
    if (!replaying()) {
        queuedKeys_.push_back({lowered(key), true});
    } else if (heldBack_.keys.size() < 64) {
        heldBack_.keys.push_back(lowered(key));
    }
}
void Input::keyUp(std::string_view key) {
    if (!replaying()) queuedKeys_.push_back({lowered(key), false});
}

void Input::pointer(int pointerId, PointerPhase phase, Vec2 screenPosition) {
    if (!replaying()) {
        queued_.push_back({pointerId, phase, screenPosition});
    } else if (phase == PointerPhase::Down && heldBack_.taps.size() < 64) {
        heldBack_.taps.push_back(screenPosition);
    }
}

void Input::setReplayTilt(std::optional<float> tilt) {
    // Only the start of a replay empties the queues. Later tilt updates must not, as the queues
    // then hold the replay's own events.
    if (tilt && !replayTilt_) dropQueued();
    // Ending a replay discards what was held back, so take it first.
    if (!tilt) heldBack_ = {};
    replayTilt_ = tilt;
}

void Input::replayKey(std::string_view key, bool down) { queuedKeys_.push_back({lowered(key), down}); }

void Input::replayPointer(int pointerId, PointerPhase phase, Vec2 screenPosition) {
    queued_.push_back({pointerId, phase, screenPosition});
}

void Input::beginFrame(Engine& engine) {
    if (steerAxis_ != 0.0f) {
        // The stick overwrites the tilt, so after it centres the ramp starts from its last value.
        virtualTilt_ = steerAxis_;
    } else {
        virtualTilt_ = nextVirtualTilt(virtualTilt_, static_cast<float>(steerDirection_),
                                std::max(0.0f, engine.time().unscaledDeltaTime()));
    }

    down_.clear();
    up_.clear();
    frameKeys_.clear();
    // Copied before the loop below moves the key strings out; repeated presses stay in this list.
    for (const KeyEvent& e : queuedKeys_) frameKeys_.push_back(e);
    for (KeyEvent& e : queuedKeys_) {
        const bool held = contains(held_, e.key);
        if (e.down) {
            // A key held down repeats its press: only the first one is a press.
            if (held) continue;
            // A press and release in one batch leaves the key in both down_ and up_ but not in
            // held_.
            if (!contains(down_, e.key)) down_.push_back(e.key);
            held_.push_back(std::move(e.key));
        } else {
            if (!held) continue;
            // The erase compares against e.key, so it must come before the move into up_.
            std::erase_if(held_, [&e](const std::string& k) { return k == e.key; });
            if (!contains(up_, e.key)) up_.push_back(std::move(e.key));
        }
    }
    queuedKeys_.clear();
    wheel_ = std::exchange(queuedWheel_, 0.0f);
    frameEvents_.clear();
    // The swap hands the cleared list back as the new queue, reusing its storage.
    std::swap(frameEvents_, queued_);
}

}  // namespace engine
