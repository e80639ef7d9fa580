// The fixed step: how many steps each frame gets at the usual frame rates, that
// fixed time keeps pace with game time, and the cap on steps in a long frame.

#include <gtest/gtest.h>

#include <cstdint>

#include "testing/engine_fixture.hpp"

using namespace engine;

namespace {

struct Stepper final : Behaviour<Stepper> {
    std::int64_t steps = 0;
    double lastFixedTime = 0.0;
    void fixedUpdate() override {
        ++steps;
        lastFixedTime = time().time();
    }
};

TEST(FixedStep, EveryFrameGetsTheStepsItsGameTimeHasEarnedAtCommonRates) {
    // Two minutes at each rate; at 0.02 s a step, frame k has earned k·50/fps steps.
    for (const int fps : {30, 60, 120, 144}) {
        SCOPED_TRACE(fps);
        testing_support::EngineFixture f;
        auto& s = f.make("s").addComponent<Stepper>();
        for (std::int64_t k = 1; k <= 120 * fps; ++k) {
            f.engine().frame(1.0 / fps);
            ASSERT_EQ(s.steps, k * 50 / fps) << "frame " << k;
        }
        // The step's time is its number times the step the game sees, with no running sum.
        EXPECT_EQ(s.lastFixedTime, static_cast<double>(s.steps) * static_cast<double>(0.02f));
        EXPECT_NEAR(f.engine().time().time(), 120.0, 1e-9);
    }
}

TEST(FixedStep, ALongFrameRunsEightStepsAtMostAndDropsTheBacklog) {
    testing_support::EngineFixture f;
    auto& s = f.make("s").addComponent<Stepper>();
    EXPECT_EQ(f.engine().time().maxFixedStepsPerFrame(), 8);

    f.engine().frame(1.0);  // a stall: game time is cut to the eight steps it can take
    EXPECT_EQ(s.steps, 8);
    EXPECT_FLOAT_EQ(f.engine().time().deltaTime(), 0.16f);

    // Sped-up time owes more than the cap: the rest is dropped, not caught up later.
    f.engine().time().setTimeScale(4.0f);
    f.engine().frame(0.1);
    EXPECT_EQ(s.steps, 16);
    f.engine().time().setTimeScale(1.0f);
    f.engine().frame(0.02);
    EXPECT_EQ(s.steps, 17);
}

TEST(FixedStep, TheCapIsASetting) {
    testing_support::EngineFixture f(EngineConfig{.maxFixedStepsPerFrame = 3, .maximumDeltaTime = 1.0});
    auto& s = f.make("s").addComponent<Stepper>();
    f.engine().frame(0.5);
    EXPECT_EQ(s.steps, 3);
    EXPECT_DOUBLE_EQ(f.engine().time().time(), 0.5);
}

}  // namespace
