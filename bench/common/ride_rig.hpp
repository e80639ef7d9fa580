#pragma once
// A busy ride driven into steady state in-process: the engine built as the app
// builds it, the menu driven through its own commands, the throttle held, the
// two-way ride steered for the clearest lane.

#include <memory>
#include <sstream>
#include <string>

#include "app/script_runner.hpp"
#include "platform/core/object.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/physics_recording.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"

namespace game {
class playerBIKEControl;
}

namespace bench {

enum class RideKind {
    FreeRide100,    // free ride, one-way, traffic density 100
    TwoWayEndless,  // endless ride on the two-way road, default density
};

// The menu steps that start a ride of this kind, as script lines (from the splash on).
std::string rideScript(RideKind kind, double settleSeconds);

// What moves in a frame: the colliders whose world position changed.
struct MovingShapes {
    int solids = 0;    // solid colliders that moved
    int triggers = 0;  // trigger colliders that moved
    int bodies = 0;    // non-kinematic rigid bodies (driven by the solver)
    int colliders = 0;  // every live collider
};

class RideRig {
public:
    // `storePath` ":memory:" or a file; the debug log is dropped while the rig lives.
    explicit RideRig(RideKind kind, double settleSeconds = 20.0, const std::string& storePath = ":memory:");
    ~RideRig();

    engine::Engine& engine() { return *engine_; }
    // One frame at 60 fps, as the headless driver runs it (frame, then the store's poll),
    // with the rider's hand first.
    void frame() {
        steer();
        advance();
    }
    // The rider's tilt for the coming frame: the two-way ride steers for the clearest lane
    // (allocating nothing); the free ride keeps its fixed tilt. Kept apart from `advance`
    // so that a frame timed or counted on its own is the game's alone.
    void steer();
    // The frame itself, without the rider.
    void advance() { runner_->frame(); }
    // True when the script ran and a ride is under way (the bike has not crashed).
    bool riding() const;
    const std::string& problem() const { return problem_; }
    // Runs `frames` frames and returns what they handed to Bullet.
    engine::PhysicsRecording recordPhysics(int frames);
    // Runs six frames and reports what moved in them.
    MovingShapes measureMovingShapes();
    std::size_t objectCount() const;
    int trafficCars() const;

private:
    std::unique_ptr<engine::SettingsStore> store_;
    std::unique_ptr<engine::Engine> engine_;
    std::ostringstream out_;
    std::ostringstream err_;
    app::DriverHooks hooks_;
    std::unique_ptr<app::ScriptRunner> runner_;
    std::string problem_;
    bool steering_ = false;
    engine::Ref<game::playerBIKEControl> bike_;
    engine::LogSink previousLog_;
    engine::LogLevel previousLevel_ = engine::LogLevel::warning;
};

}  // namespace bench
