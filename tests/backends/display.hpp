#pragma once
// A display for the window tests: the one in DISPLAY, else an Xvfb this test
// process starts on a display number it picks (and stops at exit). Software GL is
// forced so results do not depend on the machine's graphics card.

#include <string>

namespace backends_test {

// Empty when a display is ready; otherwise why there is none (for GTEST_SKIP).
std::string ensureDisplay();

// The screen of the Xvfb this process started (big enough for every window
// shape the tests try); 0 × 0 when the display came from DISPLAY.
struct ScreenSize {
    int width = 0;
    int height = 0;
};
ScreenSize ownScreen();

}  // namespace backends_test
