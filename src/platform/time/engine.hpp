#pragma once
// The frame loop. One frame, in this order:
//   1. advance the clocks          2. start            3. fixed steps (fixedUpdate,
//   physics, contact callbacks)     4. input to the UI  5. update
//   6. due timers and routines      7. lateUpdate       8. render, visibility pass
//   9. removals that are due, then a requested scene load.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/scene_manager.hpp"
#include "platform/core/services.hpp"
#include "platform/random/random.hpp"
#include "platform/time/scheduler.hpp"
#include "platform/time/time.hpp"

namespace engine {

class Engine;

// An engine service that takes part in the frame (physics, UI, renderer...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame(Engine&) {}
    virtual void fixedStep(Engine&, double /*dt*/) {}
    virtual void input(Engine&) {}
    virtual void render(Engine&) {}
    virtual void visibility(Engine&) {}
    virtual void endFrame(Engine&) {}
    // A scene is about to be built (the old one is gone); nothing of it exists yet.
    virtual void sceneBuilding(Engine&, Scene&) {}
    virtual void sceneLoaded(Engine&, Scene&) {}
    virtual void sceneUnloaded(Engine&, Scene&) {}
};

struct EngineConfig {
    double fixedDeltaTime = 0.02;
    // A slow phone must not fall further behind by stepping more: past 8 steps
    // (0.16 s) a frame's game time is cut to what the physics can take.
    int maxFixedStepsPerFrame = 8;
    double maximumDeltaTime = 8 * 0.02;
    std::uint64_t seed = 1;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    SceneManager& scenes() { return scenes_; }
    Random& random() { return random_; }
    ServiceRegistry& services() { return services_; }
    const ServiceRegistry& services() const { return services_; }

    // The engine owns its systems; they take part in the frame in the order
    // they were added and are also offered as services of their own type.
    template <class S, class... Args>
    S& addSystem(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *s;
        systems_.push_back(std::move(s));
        services_.provide<S>(ref);
        return ref;
    }

    bool hasScene() const { return scenes_.active() != nullptr; }
    Scene& scene();

    // Runs one frame that lasted `seconds` of real time. Asking for a frame from
    // inside one is a programming error and is refused.
    void frame(double seconds);
    bool inFrame() const { return inFrame_; }
    // Runs `count` frames at a fixed rate (the headless clock).
    void runFrames(int count, double fps = 60.0);
    // Runs frames until `seconds` of real time have passed.
    void runSeconds(double seconds, double fps = 60.0);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    void notifySceneBuilding(Scene& scene);
    void notifySceneLoaded(Scene& scene);
    void notifySceneUnloaded(Scene& scene);

private:
    void advanceClocks(double seconds);

    Time time_;
    Scheduler scheduler_{time_};
    Random random_;
    ServiceRegistry services_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    SceneManager scenes_{*this};
    bool quitRequested_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
