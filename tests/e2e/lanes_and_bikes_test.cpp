// Traffic and bikes as a player meets them through the real game: dense
// traffic is dense, and a dearer bike rides faster.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "e2e/run_game.hpp"

namespace {

using e2e::runGame;

// From the menu into a one-way free ride on grass, reported once it has loaded.
const std::string kToFreeRide =
    "call freemod\ncall onew\ncall nextbtn\ncall grass\ncall locNext\nseconds 1\nprint scene\n";

// The vehicles on the road once a second over a minute of free ride at `density`.
std::vector<int> freeRideTraffic(int density) {
    std::string script =
        "seconds 3.5\n"
        "click setting\n"
        "slide density " + std::to_string(density) + "\n"
        "click setback\n" +
        kToFreeRide +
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

struct BikeRide {
    double turnSpeed = 0.0;
    long carmaxspeed = 0;
    double z = 0.0;  // how far ten seconds of throttle took it
};

// Bought in the store, chosen in the garage by its arrows, then ridden freely.
BikeRide rideBike(int slot) {
    std::string script = "pref Car" + std::to_string(slot + 1) + " int 1\nseconds 3.5\nclick garage\n";
    for (int s = 0; s < slot; ++s) script += "click showNextBIKE\n";
    script +=
        "click mode\n" +
        kToFreeRide +
        "print playerBIKEControl.turnSpeed\n"
        "print carcontroller.carmaxspeed\n"
        "hold throttle\n"
        "seconds 10\n"
        "print playerBIKEControl.thisPosition\n";
    const auto run = runGame(script, e2e::freshFolder("bike" + std::to_string(slot)) + "/progress.db");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.find("scene"), R"({"scene":"gameplay","index":2})");
    BikeRide out;
    const auto value = [&](const std::string& field) {
        const std::string line = run.find("\"" + field + "\"");
        const auto at = line.find("\"value\":");
        return at == std::string::npos ? std::string() : line.substr(at + 8);
    };
    out.turnSpeed = std::stod("0" + value("playerBIKEControl.turnSpeed"));
    out.carmaxspeed = std::stol("0" + value("carcontroller.carmaxspeed"));
    const std::string position = value("playerBIKEControl.thisPosition");  // [x,y,z]}
    const auto lastComma = position.rfind(',');
    if (lastComma != std::string::npos) out.z = std::stod(position.substr(lastComma + 1));
    return out;
}

TEST(Bikes, TheSuperbikeRidesWithItsOwnValuesAndOutrunsTheScooter) {
    const BikeRide scooter = rideBike(0);
    const BikeRide superbike = rideBike(6);
    EXPECT_EQ(scooter.turnSpeed, 22.0);
    EXPECT_EQ(scooter.carmaxspeed, 6);
    EXPECT_EQ(superbike.turnSpeed, 24.0);
    EXPECT_EQ(superbike.carmaxspeed, 11);
    EXPECT_GT(scooter.z, 500.0);
    EXPECT_GT(superbike.z, 1.3 * scooter.z) << "scooter " << scooter.z << ", superbike " << superbike.z;
}

}  // namespace
