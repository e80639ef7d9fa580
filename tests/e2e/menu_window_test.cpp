// The script driver in a real window: a screenshot is the frame the commands before
// it made, and a held pedal stays held while the window changes shape.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "backends/display.hpp"
#include "e2e/picture.hpp"
#include "e2e/run_game.hpp"

namespace {

using Shot = e2e::Picture;
Shot load(const std::string& path) { return e2e::loadPicture(path); }

TEST(MenuWindow, AShotIsTheFrameBeforeItAndAHeldThrottleOutlivesAResize) {
    if (const std::string why = backends_test::ensureDisplay(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = e2e::freshFolder("menu-window");
    // Small windows keep the software renderer quick.
    const auto run = e2e::runGameInWindow(
        "screen 640 360\nseconds 3.5\n"
        // No frame runs between these: each shot must show what the command before it did.
        "call setting\nscreenshot " + dir + "/settings.png\n"
        "call setback\nscreenshot " + dir + "/main.png\n"
        "call locNext\nframes 3\n"
        "hold throttle\nframes 10\nprint playerBIKEControl.carSpeed\n"
        "screen 1200 540\nframes 10\nprint playerBIKEControl.carSpeed\n"
        "screenshot " + dir + "/wide.png\n"
        "release throttle\nframes 10\nprint playerBIKEControl.carSpeed\n",
        dir + "/progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 6u);
    // The settings card covers the sky in the upper middle of the screen; the main panel does not.
    const Shot settings = load(dir + "/settings.png");
    const Shot main = load(dir + "/main.png");
    ASSERT_GT(settings.width, 0);
    ASSERT_GT(main.width, 0);
    EXPECT_LT(settings.brightnessOfLayout(760, 150), main.brightnessOfLayout(760, 150) - 40.0)
        << "the settings shot does not show the settings";

    // The throttle speeds the bike up before and after the resize, and only letting go slows it.
    const auto speed = [&](std::size_t line) {
        const std::string& l = run.lines[line];
        const auto at = l.find("\"value\":");
        return at == std::string::npos ? -1.0 : std::stod(l.substr(at + 8));
    };
    const double before = speed(2), after = speed(3), released = speed(5);
    EXPECT_GT(before, 0.0) << run.lines[2];
    EXPECT_GT(after, before + 0.3) << "let go in the resize";
    EXPECT_LT(released, after) << "the throttle never let go";
    // Drawn held down, at the 20:9 screen's right edge.
    const Shot wide = load(dir + "/wide.png");
    ASSERT_EQ(wide.width, 1200);
    const std::array<int, 3> pedal = wide.at(1200 - 1 - 1200 * 45 / 1000, 540 - 54);
    const std::array<int, 3> heldGreen{35, 96, 51};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(pedal[i], heldGreen[i], 40) << i;
}

}  // namespace
