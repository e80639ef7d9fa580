#include "common/ride_rig.hpp"

#include <cmath>
#include <unordered_map>
#include <variant>

#include "app/game_hooks.hpp"
#include "app/game_setup.hpp"
#include "app/script.hpp"
#include "bike/player_bike_control.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "testing/clear_lane_rider.hpp"

namespace bench {

std::string rideScript(RideKind kind, double settleSeconds) {
    std::string s = "seconds 3.5\n";
    if (kind == RideKind::FreeRide100) {
        s += "call setting\nslide density 100\nframes 2\ncall setback\ncall freemod\ncall timetrail\n";
    } else {
        s += "call endelss\ncall twoway\n";
    }
    s += "call grass\ncall locNext\nseconds 2\nhold throttle\n";
    // Held to the right edge, the free ride's rider stays up for as long as the ride lasts;
    // on the two-way road traffic reaches every place a fixed tilt can hold, so the rig
    // steers that ride frame by frame from here on (RideRig::steer).
    if (kind == RideKind::FreeRide100) s += "tilt 0.3\nseconds " + std::to_string(settleSeconds) + "\n";
    return s;
}

RideRig::RideRig(RideKind kind, double settleSeconds, const std::string& storePath) {
    // As the program runs: no sink, so lines below the terminal's level cost nothing.
    previousLog_ = engine::setLogSink({});
    previousLevel_ = engine::logLevel();
    engine::setLogLevel(engine::LogLevel::error);
    engine::OpenResult opened = engine::SettingsStore::open({.path = storePath});
    store_ = std::make_unique<engine::SettingsStore>(std::move(opened.store));
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{.seed = 1});
    app::installGame(*engine_, *store_);
    app::startGame(*engine_);
    hooks_ = app::gameHooks();
    runner_ = std::make_unique<app::ScriptRunner>(*engine_, 60.0, out_, err_, hooks_);
    auto parsed = app::parseScript(rideScript(kind, settleSeconds));
    if (auto* error = std::get_if<app::ScriptError>(&parsed)) {
        problem_ = error->describe();
        return;
    }
    if (runner_->run(std::get<std::vector<app::ScriptCommand>>(parsed)) != 0) {
        problem_ = err_.str();
        return;
    }
    if (kind == RideKind::TwoWayEndless) {
        steering_ = true;
        if (engine_->hasScene()) {
            if (engine::GameObject* o = engine_->scene().find("small_truck")) {
                if (auto* b = o->getComponent<game::playerBIKEControl>()) bike_ = engine::Ref<game::playerBIKEControl>(b);
            }
        }
        if (!bike_) {
            problem_ = "no bike to steer";
            return;
        }
        const long settle = std::lround(settleSeconds * 60.0);
        for (long i = 0; i < settle && riding(); ++i) frame();
    }
}

void RideRig::steer() {
    if (!steering_ || !bike_ || !engine_->hasScene()) return;
    testing_support::steerClear(engine_->scene(), *bike_, engine_->services().get<engine::Input>());
}

RideRig::~RideRig() {
    runner_.reset();
    engine_.reset();
    store_.reset();
    engine::setLogLevel(previousLevel_);
    engine::setLogSink(std::move(previousLog_));
}

bool RideRig::riding() const {
    if (!problem_.empty() || !engine_->hasScene() || engine_->scene().name() != "gameplay") return false;
    // The bike's own flag: null once the ride's objects are gone, true after a crash.
    const auto over = hooks_.field(*engine_, "playerBIKEControl.gameover");
    const bool* flag = over ? std::get_if<bool>(&*over) : nullptr;
    return flag && !*flag;
}

std::size_t RideRig::objectCount() const { return engine_->hasScene() ? engine_->scene().objectCount() : 0; }

int RideRig::trafficCars() const {
    return engine_->hasScene() ? static_cast<int>(engine_->scene().findAllWithTag("trafficCar").size()) : 0;
}

engine::PhysicsRecording RideRig::recordPhysics(int frames) {
    engine::PhysicsRecording recording;
    auto& physics = engine_->services().get<engine::PhysicsWorld>();
    physics.startRecording(recording);
    for (int i = 0; i < frames; ++i) frame();
    physics.stopRecording();
    // The frame the recording stopped in never ran.
    if (!recording.frames.empty() && recording.frames.back().steps.empty() && recording.frames.back().rays.empty()) {
        recording.frames.pop_back();
    }
    return recording;
}

MovingShapes RideRig::measureMovingShapes() {
    std::unordered_map<const engine::Collider*, engine::Vec3> before;
    for (engine::Component* c : engine_->scene().components()) {
        if (auto* col = dynamic_cast<engine::Collider*>(c); col && col->isActiveAndEnabled()) {
            before[col] = col->transform().position();
        }
    }
    // Six frames hold five fixed steps: traffic moves in those, so one frame may show nothing.
    for (int i = 0; i < 6; ++i) frame();
    MovingShapes m;
    for (engine::Component* c : engine_->scene().components()) {
        if (auto* body = dynamic_cast<engine::Rigidbody*>(c); body && body->isActiveAndEnabled() && !body->isKinematic()) {
            ++m.bodies;
        }
        auto* col = dynamic_cast<engine::Collider*>(c);
        if (!col || !col->isActiveAndEnabled()) continue;
        ++m.colliders;
        auto it = before.find(col);
        if (it == before.end() || it->second == col->transform().position()) continue;
        if (col->isTrigger()) {
            ++m.triggers;
        } else {
            ++m.solids;
        }
    }
    return m;
}

}  // namespace bench
