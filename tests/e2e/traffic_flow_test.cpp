// Traffic as a player meets it through the real game: dense traffic is dense.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "e2e/run_game.hpp"

namespace {

using e2e::runGame;

// The vehicles on the road once a second over a minute of free ride at `density`.
std::vector<int> freeRideTraffic(int density) {
    std::string script =
        "seconds 3.5\n"
        "click setting\n"
        "slide density " + std::to_string(density) + "\n"
        "click setback\n"
        "call freemod\n"
        "call onew\n"
        "call nextbtn\n"
        "call grass\n"
        "call locNext\n"
        "seconds 1\n"
        "print scene\n"
        "hold throttle\n";
    for (int s = 0; s < 60; ++s) script += "seconds 1\nprint count trafficCar\n";
    const auto run = runGame(script, e2e::freshFolder("density" + std::to_string(density)) + "/progress.db");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.find("scene"), R"({"scene":"gameplay","index":2})");
    std::vector<int> counts;
    for (const std::string& line : run.lines) {
        const auto at = line.find(R"("count":"trafficCar","value":)");
        if (at != std::string::npos) counts.push_back(std::stoi(line.substr(line.find("\"value\":") + 8)));
    }
    EXPECT_EQ(counts.size(), 60u);
    return counts;
}

double mean(const std::vector<int>& v) {
    return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

TEST(TrafficFlow, AFreeRideAtDensityHundredHoldsTwiceTheTrafficOfDensityForty) {
    const double light = mean(freeRideTraffic(40));
    const double dense = mean(freeRideTraffic(100));
    EXPECT_GT(light, 1.0);
    EXPECT_GE(dense, 2.0 * light) << "density 40: " << light << " vehicles, density 100: " << dense;
    // While vehicles dropped on a taken spot destroyed each other, the dense road held about 8.
    EXPECT_GE(dense, 15.0);
}

}  // namespace
