// A ride is recorded as it is ridden: once begun, the writer's frames and track
// samples must not allocate. Counts global operator new while they run.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "replay/replay_codec.hpp"
#include "testing/counting_new.hpp"

namespace {

using allocationCount::allocations;
using allocationCount::counting;

TEST(ReplayWriterAllocations, FramesAndTrackSamplesAllocateNothing) {
    counting = true;
    auto probe = std::make_unique<int>(1);
    counting = false;
    ASSERT_EQ(allocations.exchange(0), 1) << "the counter sees allocations";

    replay::ReplayWriter w;
    w.begin({});
    const std::vector<replay::ReplayEvent> presses = {{replay::EventKind::PointerDown, 0, 1}};
    const std::span<const replay::ReplayEvent> press(presses), none;
    counting = true;
    // Three minutes of a ride that changes every frame, a press now and then.
    for (int i = 0; i < 3 * 60 * 60; ++i) {
        const float t = static_cast<float>(i) / 60.0f;
        w.frame((i % 3 == 0 ? 17.0 : 16.0) / replay::kTickRate, 0.4f * std::sin(t), i % 90 == 0 ? press : none);
        if (i % 6 == 0) w.pose({10.0f * std::sin(t), 0.0f, 150.0f * t, 5.0f * std::cos(t), i % 600 < 60 ? -19.0f : 0.0f});
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(w.trackSamples(), 1800u);
}

}  // namespace
