/*
 * Named timers and routines are started on one component, frames are run, and the tests check when
 * and how often its methods were called. Timers and waits are measured in game time, which the
 * time scale slows or stops. Calls happen at frame boundaries, so a due time is met by the first
 * frame that reaches it, and the expectations allow for up to one frame of delay. Fixed steps are
 * checked against the same clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/engine_fixture.hpp"

using namespace engine;

namespace {

struct Ticker final : Behaviour<Ticker> {
    std::vector<double> at;  // game time of each tick
    int stunts = 0;
    // Counts the points reached by the routines below, which share it, so a test can tell how far
    // one has run.
    int steps = 0;

    std::vector<std::string> order;  // which of `early` and `late` fired, in order
    bool waitInUpdate = false;

    void tick() { at.push_back(time().time()); }
    void early() { order.push_back("early"); }
    void late() { order.push_back("late"); }
    void update() override {
        if (!waitInUpdate) return;
        // Cleared before the start, so that one request makes one routine and not one per frame.
        waitInUpdate = false;
        startCoroutine("oneFrame");
    }
    void stopMe() {
        at.push_back(time().time());
        // Cancels the timer whose call is still running; no second call may follow.
        cancelInvoke("stopMe");
    }
    Routine stuntDo() {
        ++steps;
        co_await wait(4);
        ++stunts;
    }
    Routine twoSteps() {
        ++steps;
        // Shorter than a frame of 1/60 s, whereas the next wait spans about 30 of them.
        co_await wait(0.01);
        ++steps;
        co_await wait(0.5);
        ++steps;
    }

    Routine oneFrame() {
        ++steps;
        co_await nextFrame();
        ++steps;
    }

    static constexpr auto methods = MethodTable{
        method("tick", &Ticker::tick),
        method("early", &Ticker::early),
        method("late", &Ticker::late),
        method("oneFrame", &Ticker::oneFrame),
        method("stopMe", &Ticker::stopMe),
        method("stuntDo", &Ticker::stuntDo),
        method("twoSteps", &Ticker::twoSteps),
    };
};

class Timers : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // Made after the fixture base is constructed, so make() has a scene to use; each test gets a
    // fresh component.
    Ticker& ticker = make("t").addComponent<Ticker>();
};

TEST_F(Timers, RepeatingTimerFiresAtFirstDelayThenEveryPeriod) {
    ticker.invokeRepeating("tick", 1.0, 0.5);
    seconds(2.05);
    ASSERT_EQ(ticker.at.size(), 3u);
    EXPECT_NEAR(ticker.at[0], 1.0, 1e-6);
    EXPECT_NEAR(ticker.at[1], 1.5, 1e-6);
    EXPECT_NEAR(ticker.at[2], 2.0, 1e-6);
}

TEST_F(Timers, RepeatingPeriodCountsFromEachDueTimeSoItDoesNotDrift) {
    // 0.11 s is no whole number of 1/60 s frames: each call comes a little late,
    // and the next is still due 0.11 s after the last due time, not after the call.
    ticker.invokeRepeating("tick", 0.11, 0.11);
    // The 100th call is due at 11.0 s and the next at 11.11 s. Half a frame extra keeps rounding
    // from losing the last one. Counted from the call instead, each period would stretch to 7
    // frames, about 0.117 s, and only about 94 calls would fit.
    seconds(11.0 + 0.5 / 60.0);
    ASSERT_EQ(ticker.at.size(), 100u);
    for (std::size_t i = 0; i < ticker.at.size(); ++i) {
        const double due = 0.11 * static_cast<double>(i + 1);
        EXPECT_GE(ticker.at[i], due - 1e-9) << i;
        EXPECT_LT(ticker.at[i], due + 1.0 / 60.0) << i;
    }
}

TEST_F(Timers, TimersDueInOneFrameFireInDueOrderNotCreationOrder) {
    ticker.invoke("late", 0.015);
    ticker.invoke("early", 0.005);
    frames(1);  // 1/60 s: both are due
    EXPECT_EQ(ticker.order, (std::vector<std::string>{"early", "late"}));

    // Due at the same time: creation order.
    ticker.order.clear();
    ticker.invoke("late", 0.01);
    ticker.invoke("early", 0.01);
    frames(1);
    EXPECT_EQ(ticker.order, (std::vector<std::string>{"late", "early"}));
}

TEST_F(Timers, PeriodZeroMeansOneCallAndDelayedCallsFireOnce) {
    // A period of zero does not repeat in each frame: one call at 0.2 s and one at 0.3 s make two.
    ticker.invokeRepeating("tick", 0.2, 0.0);
    ticker.invoke("tick", 0.3);
    seconds(3);
    EXPECT_EQ(ticker.at.size(), 2u);
}

TEST_F(Timers, AtMostOneCallPerTimerPerFrame) {
    // A period of 0.001 s falls due some 16 times per frame, but missed calls are not made up
    // within it: 10 frames give 10 calls.
    ticker.invokeRepeating("tick", 0.0, 0.001);
    frames(10);
    EXPECT_EQ(ticker.at.size(), 10u);
}

TEST_F(Timers, CancelStopsTimersAndATimerMayCancelItself) {
    ticker.invokeRepeating("tick", 0.1, 0.1);
    ticker.invokeRepeating("stopMe", 0.1, 0.1);
    EXPECT_TRUE(ticker.isInvoking("tick"));
    seconds(0.5);
    // Without a name, all timers of the component are cancelled.
    ticker.cancelInvoke();
    const auto n = ticker.at.size();
    seconds(1);
    EXPECT_EQ(ticker.at.size(), n);
    EXPECT_FALSE(ticker.isInvoking("tick"));
    // stopMe fired once, tick four times (0.1 … 0.4, and 0.5 at the frame boundary).
    EXPECT_GE(n, 5u);
}

TEST_F(Timers, ATimerCancelledAndMadeAgainEveryFrameFiresOnlyAsItsLastSelf) {
    // Each frame puts the old timer (and its place in due order) aside and makes a new one,
    // whose spent entry is reused: the old due times must never fire it.
    ticker.invoke("tick", 0.5);
    for (int i = 0; i < 200; ++i) {
        ticker.cancelInvoke("tick");
        // The later timers are due sooner than those put aside shortly before: at frame 150 the
        // new one is due at 2.55 s, while an old one stood at about 2.98 s. Each lives for one
        // frame, less than its 0.05 s, until the last is left to fire.
        ticker.invoke("tick", i < 150 ? 0.5 : 0.05);
        frames(1);
    }
    EXPECT_TRUE(ticker.at.empty()) << "every timer was cancelled before it was due";
    seconds(2);
    ASSERT_EQ(ticker.at.size(), 1u) << "only the last timer";
    EXPECT_GE(ticker.at[0], 199.0 / 60.0 + 0.05 - 1e-9);
    EXPECT_LT(ticker.at[0], 199.0 / 60.0 + 0.05 + 1.0 / 60.0);
    EXPECT_EQ(engine().scheduler().timerCount(), 0u);
}

TEST_F(Timers, TimeScaleZeroFreezesAndHalfHalvesTheRate) {
    ticker.invokeRepeating("tick", 0.0, 1.0);
    engine().time().setTimeScale(0.0f);
    seconds(5);
    EXPECT_EQ(ticker.at.size(), 1u) << "only the call due at once";
    engine().time().setTimeScale(0.5f);
    // 4.01 s at half rate are about 2 s of game time, which adds the calls due at 1 and 2 to the
    // first.
    seconds(4.01);
    EXPECT_EQ(ticker.at.size(), 3u);
}

TEST_F(Timers, TimersKeepRunningWhileTheObjectIsInactiveAndEndWithIt) {
    ticker.invokeRepeating("tick", 0.1, 0.1);
    ticker.gameObject().setActive(false);
    seconds(0.35);
    EXPECT_EQ(ticker.at.size(), 3u);
    scene().destroy(ticker.gameObject());
    frames(1);
    EXPECT_EQ(engine().scheduler().timerCount(), 0u);
}

TEST_F(Timers, UnknownMethodIsAProgrammingError) {
    // The name is looked up when the timer is made, so the error is counted before any frame runs.
    ticker.invoke("noSuchMethod", 0.1);
    EXPECT_EQ(programmingErrors(), 1);
    seconds(1);
}

TEST_F(Timers, RoutineRunsToItsFirstWaitAtOnceAndEachStartIsANewInstance) {
    ticker.startCoroutine("stuntDo");
    EXPECT_EQ(ticker.steps, 1);
    seconds(2);
    ticker.startCoroutine("stuntDo");
    EXPECT_EQ(ticker.steps, 2);
    // The first routine began at 0 s and ends at 4 s, the second began at 2 s and ends at 6 s. At
    // 4.01 s one has finished, and two seconds later both.
    seconds(2.01);
    EXPECT_EQ(ticker.stunts, 1);
    seconds(2);
    EXPECT_EQ(ticker.stunts, 2);
}

TEST_F(Timers, StopByNameStopsEveryInstance) {
    ticker.startCoroutine("stuntDo");
    ticker.startCoroutine("stuntDo");
    EXPECT_EQ(engine().scheduler().runningRoutines(ticker, "stuntDo"), 2u);
    ticker.stopCoroutine("stuntDo");
    seconds(5);
    EXPECT_EQ(ticker.stunts, 0);
}

TEST_F(Timers, DeactivationEndsRoutines) {
    ticker.startCoroutine("stuntDo");
    ticker.gameObject().setActive(false);
    // Switching the object back on does not revive the routine, whereas a timer carries on even
    // while the object is inactive.
    ticker.gameObject().setActive(true);
    seconds(5);
    EXPECT_EQ(ticker.stunts, 0);
}

TEST_F(Timers, ShortWaitResumesInTheNextFrameAtTheEarliest) {
    ticker.startCoroutine("twoSteps");
    EXPECT_EQ(ticker.steps, 1);
    frames(1);  // 1/60 s > 0.01 s: the next frame
    EXPECT_EQ(ticker.steps, 2);
    // The second wait counts from the resumption after the first frame, so 0.49 s is still short
    // of it and 0.02 s more completes it.
    seconds(0.49);
    EXPECT_EQ(ticker.steps, 2);
    seconds(0.02);
    EXPECT_EQ(ticker.steps, 3);

    // Even a frame longer than the wait cannot resume it in the frame that started it.
    ticker.startCoroutine("twoSteps");
    engine().frame(0.0);
    // The 3 steps from before plus the one taken on starting; a frame of zero length adds no game
    // time, so the wait goes on.
    EXPECT_EQ(ticker.steps, 4);
}

TEST_F(Timers, NextFrameWaitStartedInsideUpdateResumesInTheFollowingFrame) {
    frames(1);  // started
    ticker.waitInUpdate = true;
    frames(1);
    EXPECT_EQ(ticker.steps, 1) << "the wait is over when the timers run, but not in the frame that began it";
    frames(1);
    EXPECT_EQ(ticker.steps, 2);
}

TEST_F(Timers, FixedStepsFollowGameTime) {
    struct Stepper final : Behaviour<Stepper> {
        int steps = 0;
        float dt = 0;
        void fixedUpdate() override {
            ++steps;
            // Read inside fixedUpdate, the delta is the fixed step of 0.02 s, not the frame's 1/60
            // s.
            dt = time().deltaTime();
        }
    };
    auto& s = make("s").addComponent<Stepper>();
    frames(60);
    // 60 frames are one second, and 1 / 0.02 = 50 steps, so some frames have none.
    EXPECT_EQ(s.steps, 50);
    EXPECT_FLOAT_EQ(s.dt, 0.02f);
    // With the scale at zero no game time builds up, so frames pass without a fixed step.
    engine().time().setTimeScale(0.0f);
    frames(60);
    EXPECT_EQ(s.steps, 50);
}

}  // namespace
