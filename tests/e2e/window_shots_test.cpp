#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wshadow=local"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "backends/display.hpp"
#include "e2e/run_game.hpp"

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // Distinct colours, quantised to 32 levels a channel: a blank or broken frame has a handful.
    std::size_t colours() const {
        std::set<int> seen;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
            seen.insert((rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | (rgb[i + 2] >> 3));
        }
        return seen.size();
    }
};

Picture load(const std::string& path) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (data) {
        p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
        stbi_image_free(data);
    }
    return p;
}

TEST(WindowShots, MenuGarageAndRideAreDrawnWithContent) {
    if (const std::string why = backends_test::ensureDisplay(); !why.empty()) GTEST_SKIP() << why;
    const std::string dir = e2e::freshFolder("shots");
    const auto run = e2e::runGameInWindow(
        "seconds 3.5\n"
        "screenshot " + dir + "/menu.png\nframes 2\n"
        "click garage\nseconds 1.5\n"
        "screenshot " + dir + "/garage.png\nframes 2\n"
        "click mode\nclick endelss\nclick onew\nclick nextbtn\nclick grass\nclick locNext\n"
        "seconds 2\nhold throttle\nseconds 3\n"
        "screenshot " + dir + "/ride.png\nframes 2\n"
        "print scene\n",
        dir + "/progress.db");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.find("scene"), R"({"scene":"gameplay","index":2})");
    for (const char* name : {"menu", "garage", "ride"}) {
        SCOPED_TRACE(name);
        const Picture p = load(dir + "/" + name + ".png");
        ASSERT_GT(p.width, 0) << "no screenshot";
        EXPECT_EQ(p.width * 9, p.height * 16) << "landscape 16:9";
        EXPECT_GT(p.colours(), 60u) << "the frame looks blank";
    }
    // The ride's road is grey asphalt under the bike: the bottom middle of the frame.
    const Picture ride = load(dir + "/ride.png");
    const std::size_t at = (static_cast<std::size_t>(ride.height) * 3 / 4 * ride.width + ride.width / 2 - 40) * 3;
    const int r = ride.rgb[at], g = ride.rgb[at + 1], b = ride.rgb[at + 2];
    EXPECT_LT(std::abs(r - g) + std::abs(g - b), 40) << "not asphalt grey: " << r << "," << g << "," << b;
}

}  // namespace
