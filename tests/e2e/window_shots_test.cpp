#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "backends/display.hpp"
#include "e2e/picture.hpp"
#include "e2e/run_game.hpp"

namespace {

using e2e::Picture;
Picture load(const std::string& path) { return e2e::loadPicture(path); }

// The pixel's channels lie within `tolerance` of the colour's.
bool near(const Picture& p, int x, int y, std::array<int, 3> colour, int tolerance = 40) {
    const std::array<int, 3> c = p.at(x, y);
    for (int i = 0; i < 3; ++i) {
        if (std::abs(c[i] - colour[i]) > tolerance) return false;
    }
    return true;
}

// The pedals as drawn (their colour at 92 % over the road).
constexpr std::array<int, 3> kBrakeRed{188, 52, 48};
constexpr std::array<int, 3> kThrottleGreen{35, 96, 51};  // held down, so drawn pressed

// From the menu to an endless one-way ride in dense traffic (so a crash comes soon).
std::string toDenseRide(const std::string& screen) {
    return screen +
           "seconds 3.5\n"
           "click setting\nslide density 100\nclick setback\n"
           "click garage\nclick mode\nclick endelss\nclick onew\nclick nextbtn\nclick grass\nclick locNext\n"
           "seconds 2\nhold throttle\nseconds 2\n";
}

// Checks the ride and the pause shots of one screen shape.
void checkRideAndPause(const std::string& dir, int width, int height) {
    const Picture ride = load(dir + "/ride.png");
    const Picture paused = load(dir + "/paused.png");
    ASSERT_EQ(ride.width, width) << "the frame follows the window";
    ASSERT_EQ(ride.height, height);
    EXPECT_GT(ride.colours(), 60u) << "the frame looks blank";
    // The pedals hug the real screen's bottom corners, whatever its shape.
    const int inset = width * 45 / 1000;
    const int y = height - height / 10;
    EXPECT_TRUE(near(ride, inset, y, kBrakeRed)) << "no brake pedal 4.5 % in from the left edge";
    EXPECT_TRUE(near(ride, width - 1 - inset, y, kThrottleGreen)) << "no throttle pedal 4.5 % in from the right edge";
    // The pause dimmer darkens every corner (the pedals are hidden under it too).
    const int patch = 12;
    for (auto [cx, cy] : {std::pair{0, 0}, std::pair{width - patch, 0}, std::pair{0, height - patch},
                          std::pair{width - patch, height - patch}}) {
        SCOPED_TRACE(testing::Message() << "corner at " << cx << "," << cy);
        EXPECT_LT(paused.brightness(cx, cy, patch), 0.5 * ride.brightness(cx, cy, patch) + 3.0);
    }
    EXPECT_FALSE(near(paused, width - 1 - inset, y, kThrottleGreen, 25)) << "a pedal shows over the pause panel";
}

// A screen of the menu scene shot in the window: a 16:9 frame with content. The shot
// is the script's last command, which must still be written before the program ends.
void expectMenuScreenDrawn(const std::string& name, const std::string& script) {
    const std::string dir = e2e::freshFolder("shot-" + name);
    const auto run = e2e::runGameInWindow(script + "print scene\nscreenshot " + dir + "/" + name + ".png\n",
                                          dir + "/progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.find("scene"), R"({"scene":"menu","index":1})");
    const Picture p = load(dir + "/" + name + ".png");
    ASSERT_GT(p.width, 0) << "no screenshot";
    EXPECT_EQ(p.width * 9, p.height * 16) << "landscape 16:9";
    EXPECT_GT(p.colours(), 60u) << "the frame looks blank";
}

TEST(WindowShots, TheMenuIsDrawnWithContent) {
    if (const std::string why = backends_test::ensureDisplay(); !why.empty()) GTEST_SKIP() << why;
    expectMenuScreenDrawn("menu", "seconds 3.5\n");
}

TEST(WindowShots, TheGarageIsDrawnWithContent) {
    if (const std::string why = backends_test::ensureDisplay(); !why.empty()) GTEST_SKIP() << why;
    expectMenuScreenDrawn("garage", "seconds 3.5\nclick garage\nseconds 1.5\n");
}

TEST(WindowShots, ARideToItsResultAndAResizedWindow) {
    if (const std::string why = backends_test::ensureDisplay(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = e2e::freshFolder("shots");
    const auto run = e2e::runGameInWindow(
        toDenseRide("") +
        "screenshot " + dir + "/ride.png\nframes 2\n"
        "click pause\nframes 2\n"
        "screenshot " + dir + "/paused.png\nframes 2\n"
        "click resume\n"
        "until playerBIKEControl.gameover == true within 120\n"
        "until Time.timeScale == 0 within 30\nframes 2\n"
        "screenshot " + dir + "/result.png\nframes 2\n"
        "screen 1920 1080\nframes 3\n"
        "screenshot " + dir + "/resized.png\nframes 2\n"
        "key f11\nframes 3\n"
        "screenshot " + dir + "/fullscreen.png\nframes 2\n"
        "key f11\nframes 3\n"
        "screenshot " + dir + "/windowed.png\nframes 2\n"
        "print scene\n",
        dir + "/progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.find("scene"), R"({"scene":"gameplay","index":2})");
    // The ride's road is grey asphalt under the bike: the bottom middle of the frame.
    const Picture ride = load(dir + "/ride.png");
    const std::array<int, 3> road = ride.at(ride.width / 2 - 40, ride.height * 3 / 4);
    EXPECT_LT(std::abs(road[0] - road[1]) + std::abs(road[1] - road[2]), 40)
        << "not asphalt grey: " << road[0] << "," << road[1] << "," << road[2];
    checkRideAndPause(dir, 1280, 720);

    // The result panel sits over the frozen ride, dimmed: the strip left of the card is a picture, not a void.
    const Picture result = load(dir + "/result.png");
    EXPECT_GT(result.colours(0, result.height * 3 / 10, result.width / 7, result.height * 9 / 10), 4u)
        << "nothing of the ride behind the result panel";

    // A grown window is drawn all over: every quadrant holds a picture.
    const Picture resized = load(dir + "/resized.png");
    ASSERT_EQ(resized.width, 1920);
    ASSERT_EQ(resized.height, 1080);
    for (auto [qx, qy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
        SCOPED_TRACE(testing::Message() << "quadrant " << qx << "," << qy);
        EXPECT_GT(resized.colours(qx * 960, qy * 540, qx * 960 + 960, qy * 540 + 540), 12u);
    }
    // F11 fills the screen and a second F11 gives the window back.
    const backends_test::ScreenSize screen = backends_test::ownScreen();
    const Picture full = load(dir + "/fullscreen.png");
    if (screen.width > 0) {
        EXPECT_EQ(full.width, screen.width);
        EXPECT_EQ(full.height, screen.height);
        EXPECT_GT(full.colours(full.width / 2, 0, full.width, full.height / 2), 12u) << "fullscreen drew a corner only";
    }
    const Picture windowed = load(dir + "/windowed.png");
    EXPECT_EQ(windowed.width, 1920);
    EXPECT_EQ(windowed.height, 1080);
}

// A 20:9 phone and a 4:3 screen: the pedals at the screen's edges, the pause dimmer over all of it.
TEST(WindowShots, PedalsAndDimmersReachTheEdgesOfWideAndSquareScreens) {
    if (const std::string why = backends_test::ensureDisplay(); !why.empty()) GTEST_SKIP() << why;
    for (auto [width, height] : {std::pair{2400, 1080}, std::pair{800, 600}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        const std::string dir = e2e::freshFolder("shape" + std::to_string(width));
        const auto run = e2e::runGameInWindow(
            toDenseRide("screen " + std::to_string(width) + " " + std::to_string(height) + "\n") +
                "screenshot " + dir + "/ride.png\nframes 2\n"
                "click pause\nframes 2\n"
                "screenshot " + dir + "/paused.png\nframes 2\n",
            dir + "/progress.db");
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        checkRideAndPause(dir, width, height);
    }
}

}  // namespace
