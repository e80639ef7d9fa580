#pragma once
// A display for the window tests: the one in DISPLAY, else an Xvfb this test
// process starts on a display number it picks (and stops at exit). Software GL is
// forced so results do not depend on the machine's graphics card.

#include <string>

namespace backends_test {

// Empty when a display is ready; otherwise why there is none (for GTEST_SKIP).
std::string ensureDisplay();

}  // namespace backends_test
