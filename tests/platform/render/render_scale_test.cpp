// The render scale follows measured frame times: late windows lower the pixel
// count (never below half the comfortable pixels), fast ones raise it, paced
// frames probe upwards and take back a step that ran late.
#include "platform/render/render_scale.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using engine::RenderScale;

constexpr double kOnTime = 1.0 / 60.0;

void feed(RenderScale& scale, double seconds, int windows) {
    for (int i = 0; i < windows * static_cast<int>(RenderScale::kWindow); ++i) scale.addFrame(seconds);
}

// A machine whose frames take `fullMs` at the comfortable density, in proportion to the pixels drawn.
void feedPixelBound(RenderScale& scale, double fullMs, int windows) {
    for (int w = 0; w < windows; ++w) {
        const double share = (scale.density() * scale.density()) / (scale.comfortable() * scale.comfortable());
        feed(scale, fullMs / 1000.0 * share, 1);
    }
}

// Windows of on-time frames until the density moves; -1 when it never does within `limit`.
int windowsUntilItMoves(RenderScale& scale, int limit) {
    const float before = scale.density();
    for (int w = 1; w <= limit; ++w) {
        feed(scale, kOnTime, 1);
        if (scale.density() != before) return w;
    }
    return -1;
}

TEST(RenderScale, StartsAtTheComfortableDensityOfTheDisplay) {
    struct Case {
        float display, density, canvas;
    };
    for (const Case c : {Case{1.0f, 1.0f, 1.0f}, Case{1.25f, 1.25f, 1.3f}, Case{2.0f, 1.5f, 1.5f}, Case{2.6f, 1.5f, 1.5f}}) {
        RenderScale scale;
        scale.setDisplayDensity(c.display);
        EXPECT_FLOAT_EQ(scale.density(), c.density) << c.display;
        EXPECT_FLOAT_EQ(scale.canvasDensity(), std::fmin(c.canvas, c.display)) << c.display;
        EXPECT_FLOAT_EQ(scale.sceneScale(scale.canvasDensity()), scale.density() / scale.canvasDensity());
    }
}

TEST(RenderScale, LateFramesLowerThePixelsButNeverBelowHalfTheComfortableOnes) {
    for (const float display : {1.0f, 2.6f}) {
        SCOPED_TRACE(display);
        RenderScale scale;
        scale.setDisplayDensity(display);
        const float comfortable = scale.density();
        float last = comfortable;
        for (int w = 0; w < 20; ++w) {
            feedPixelBound(scale, 40.0, 1);
            EXPECT_LE(scale.density(), last);
            last = scale.density();
        }
        const float share = (last * last) / (comfortable * comfortable);
        EXPECT_NEAR(share, RenderScale::kLeastPixelShare, 1e-4);
        // The canvas keeps the comfortable density for the UI; the scene takes its share of it.
        EXPECT_FLOAT_EQ(scale.canvasDensity(), comfortable);
        EXPECT_NEAR(scale.sceneScale(scale.canvasDensity()), std::sqrt(RenderScale::kLeastPixelShare), 1e-4);
    }
}

TEST(RenderScale, ALateWindowTakesOffInProportionToItsLateness) {
    RenderScale scale;
    feed(scale, 0.020, 1);  // 20 ms: 0.75 of the budget / 1.2 of it, about 62 % of the pixels
    EXPECT_NEAR(scale.density() * scale.density(), 0.75 / 1.2, 1e-3);
    RenderScale slower;
    feed(slower, 0.100, 1);  // far behind: at most half the pixels a window
    EXPECT_NEAR(slower.density() * slower.density(), 0.5, 1e-3);
}

TEST(RenderScale, FastFramesClimbBackToTheDisplaysFullDensity) {
    RenderScale scale;
    scale.setDisplayDensity(2.6f);
    feed(scale, 0.040, 10);
    feed(scale, 0.004, 40);
    EXPECT_FLOAT_EQ(scale.density(), 2.6f);
    EXPECT_FLOAT_EQ(scale.canvasDensity(), 2.6f);
    EXPECT_FLOAT_EQ(scale.sceneScale(2.6f), 1.0f);
}

TEST(RenderScale, AFewSlowFramesAndStallsDoNotMoveIt) {
    RenderScale scale;
    for (std::size_t i = 0; i < RenderScale::kWindow * 4; ++i) {
        // Two slow frames a window (its 90th percentile stays on time), and a long stall.
        scale.addFrame(i % RenderScale::kWindow < 2 ? 0.050 : kOnTime);
        if (i % 40 == 0) scale.addFrame(2.0);
    }
    EXPECT_FLOAT_EQ(scale.density(), 1.0f);
}

TEST(RenderScale, AStepDownThatDoesNotMakeFramesFasterIsTakenBackAndTriedLessOften) {
    // Late whatever the scale (scaling up costs what the pixels saved), or a little
    // faster scaled, as a busy machine's noise would make it look.
    for (const double scaledFrame : {0.030, 0.0285}) {
        SCOPED_TRACE(scaledFrame);
        RenderScale scale;
        std::vector<int> windowsAtFull;
        int run = 0;
        for (int w = 0; w < 120; ++w) {
            feed(scale, scale.density() < 1.0f ? scaledFrame : 0.030, 1);
            if (scale.density() == 1.0f) {
                ++run;
            } else {
                if (run > 0) windowsAtFull.push_back(run);
                run = 0;
            }
        }
        // Each try is one window below full; the waits between them double.
        ASSERT_GE(windowsAtFull.size(), 3u);
        EXPECT_EQ(windowsAtFull[0], 16);
        EXPECT_EQ(windowsAtFull[1], 32);
        EXPECT_EQ(windowsAtFull[2], 64);
    }
}

TEST(RenderScale, PacedFramesProbeUpAndAStepThatRunsLateIsTakenBackAndTriedLater) {
    RenderScale scale;
    feed(scale, 0.040, 1);
    const float settled = scale.density();
    ASSERT_LT(settled, 1.0f);
    // On time at the display's pace: nothing says there is room, so it tries a step after a while.
    EXPECT_EQ(windowsUntilItMoves(scale, 20), 4);
    EXPECT_GT(scale.density(), settled);
    feed(scale, 0.030, 1);  // the step ran late: back to where it was
    EXPECT_FLOAT_EQ(scale.density(), settled);
    EXPECT_EQ(windowsUntilItMoves(scale, 20), 8);
    feed(scale, kOnTime, 1);  // this step held
    const float held = scale.density();
    EXPECT_GT(held, settled);
    EXPECT_EQ(windowsUntilItMoves(scale, 20), 8);
}

TEST(RenderScale, AFixedScaleHoldsAShareOfTheDisplayWhateverTheFrames) {
    RenderScale scale;
    scale.setDisplayDensity(2.0f);
    scale.setFixed(0.5f);
    feed(scale, 0.100, 5);
    EXPECT_FLOAT_EQ(scale.density(), 1.0f);
    EXPECT_FLOAT_EQ(scale.canvasDensity(), 1.5f);  // the UI keeps the comfortable density
    EXPECT_NEAR(scale.sceneScale(1.5f), 1.0f / 1.5f, 1e-6);
    scale.setDisplayDensity(2.6f);
    scale.setFixed(0.577f);  // 1.5002 device pixels per point: the comfortable canvas, not the next step
    EXPECT_FLOAT_EQ(scale.canvasDensity(), 1.5f);
    scale.setFixed(0.6f);
    EXPECT_FLOAT_EQ(scale.canvasDensity(), 1.6f);
    scale.setDisplayDensity(2.0f);
    scale.setFixed(0.1f);
    EXPECT_FLOAT_EQ(*scale.fixed(), 0.25f);
    scale.setFixed(3.0f);
    EXPECT_FLOAT_EQ(scale.density(), 2.0f);
    scale.setFixed(std::nullopt);
    feed(scale, 0.100, 1);
    EXPECT_LT(scale.density(), 2.0f);
}

}  // namespace
