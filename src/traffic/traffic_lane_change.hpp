#pragma once
// A vehicle that changes lane as the bike comes up to it: once the bike would
// reach it within `wakeSeconds` (as the driver judges from how fast the bike
// closes in), it signals on the side it goes to for `signalTime`, then drifts at
// `sidewaysSpeed` onto the neighbouring lane centre. Without it traffic keeps to
// its lanes and the strips between them are safe forever. Judged in time, not
// distance, a change catches a fast bike and a slow one at the same point of it.
//
// It changes lane at most once, only from a lane centre, never into the lane
// the bike rides in, and only into a lane whose side rays (from the vehicle's
// own side sensors) meet no traffic.

#include <array>

#include "platform/core/behaviour.hpp"
#include "platform/core/object.hpp"

namespace engine {
class Animation;
class GameObject;
}  // namespace engine

namespace game {

class TrafficLaneChange final : public engine::Behaviour<TrafficLaneChange> {
public:
    std::array<float, 4> lanes{-18.94f, -9.34f, 3.24f, 12.47f};  // left to right, world x
    float wakeSeconds = 2.0f;     // how long before the bike would reach it the driver decides
    int side = 1;                 // the side it prefers: -1 left, +1 right (world x)
    float signalTime = 0.5f;      // the indicator blinks this long before the move
    float sidewaysSpeed = 4.0f;   // units per second, as the lane changer's moves
    float mirrorBand = 4.5f;      // a bike this close to a lane centre rides in that lane

    void fixedUpdate() override;
    // Sent by name by the bike on a crash, as to the vehicle itself: a stopped
    // vehicle drifts no further either.
    void StopCar();

    static constexpr auto methods = engine::MethodTable{
        engine::method("StopCar", &TrafficLaneChange::StopCar),
    };
    std::string_view className() const override { return "TrafficLaneChange"; }

    enum class Phase { Waiting, Signalling, Moving, Done };
    Phase phase() const { return phase_; }
    float target() const { return target_; }  // the lane centre it goes to, once it signals
    // Where its x will be `seconds` from now if nothing stops it: what a rider reads
    // from the indicator and the drift.
    float xAfter(float seconds) const;

private:
    int laneIndex(float x) const;
    bool laneFree(int direction) const;
    void begin(int direction, int targetLane);
    void finish();

    Phase phase_ = Phase::Waiting;
    float lastBikeZ_ = 0.0f;
    float lastOwnZ_ = 0.0f;
    bool bikeSeen_ = false;
    int direction_ = 0;
    float target_ = 0.0f;
    float signalLeft_ = 0.0f;
    engine::Ref<engine::GameObject> lamp_;
};

}  // namespace game
