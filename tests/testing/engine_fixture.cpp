/*
 * Loads one empty scene into a new engine and counts programming errors for as long as the fixture
 * lives.
 */
#include "testing/engine_fixture.hpp"

namespace testing_support {

EngineFixture::EngineFixture(engine::EngineConfig config) : engine_(std::make_unique<engine::Engine>(config)) {
    previousHandler_ = engine::setProgrammingErrorHandler([this](std::string_view) { ++programmingErrors_; });
    engine_->scenes().add(0, "test", [](engine::Scene&) {});
    engine_->scenes().loadNow(0);
}

EngineFixture::~EngineFixture() {
    // The engine goes first, so errors during its teardown still reach the counter.
    engine_.reset();
    engine::setProgrammingErrorHandler(std::move(previousHandler_));
}

}  // namespace testing_support
