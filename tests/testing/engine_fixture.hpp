#pragma once
// An engine with one empty scene loaded, driven frame by frame at a fixed rate.

#include <functional>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/log/log.hpp"
#include "platform/time/engine.hpp"

namespace testing_support {

class EngineFixture {
public:
    explicit EngineFixture(engine::EngineConfig config = {});
    virtual ~EngineFixture();

    engine::Engine& engine() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    engine::GameObject& make(const char* name, engine::GameObject* parent = nullptr) {
        return scene().createObject(name, parent);
    }
    void frames(int n, double fps = 60.0) { engine_->runFrames(n, fps); }
    void seconds(double s, double fps = 60.0) { engine_->runSeconds(s, fps); }

    // Programming errors (an unknown method name) are counted instead of aborting.
    int programmingErrors() const { return programmingErrors_; }

private:
    std::unique_ptr<engine::Engine> engine_;
    int programmingErrors_ = 0;
    engine::ProgrammingErrorHandler previousHandler_;
};

}  // namespace testing_support
