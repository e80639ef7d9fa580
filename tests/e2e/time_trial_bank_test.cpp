// A time trial pays for riding, not for holding the throttle: on the same seeds
// and road, a throttle-only ride through the real program banks at most half of
// what the clear-lane rider (riding the lane lines, where close calls are) banks.
// LANESPLIT_BANK_SEEDS=10 rides seeds 1 … 10 (about three minutes); CI rides seed 1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/recorded_rider.hpp"
#include "e2e/run_game.hpp"

namespace {

int seedCount() {
    const char* text = std::getenv("LANESPLIT_BANK_SEEDS");
    const int n = text ? std::atoi(text) : 1;
    return n > 0 ? n : 1;
}

std::string startTimeTrial(const char* road) {
    return std::string("seconds 3.5\ncall timetri\ncall ") + road +
           "\ncall nextbtn\ncall grass\ncall locNext\nseconds 1.5\nhold throttle\n";
}

TEST(TimeTrialBank, HoldingTheThrottleBanksAtMostHalfOfWhatSteeringDoes) {
    for (const char* road : {"onew", "twow"}) {
        int steered = 0;
        int throttleOnly = 0;
        for (int seed = 1; seed <= seedCount(); ++seed) {
            SCOPED_TRACE(std::string(road) + " seed " + std::to_string(seed));
            const auto ride = e2e::recordRide(
                {.start = startTimeTrial(road), .seed = static_cast<std::uint64_t>(seed), .offset = 4.8f});
            steered += ride.lastscore;
            const auto run = e2e::runGame(startTimeTrial(road) + "until Time.timeScale == 0 within 200\n"
                                                                  "print pref lastscore\n",
                                          e2e::freshFolder(std::string("bank-") + road + std::to_string(seed)) +
                                              "/progress.db",
                                          {"--seed", std::to_string(seed)});
            ASSERT_EQ(run.exitCode, 0) << run.errors;
            const std::string line = run.find("\"lastscore\"");
            const auto at = line.find("\"int\":");
            ASSERT_NE(at, std::string::npos) << line;
            throttleOnly += std::atoi(line.c_str() + at + 6);
            RecordProperty(std::string(road) + "_seed" + std::to_string(seed),
                           std::to_string(throttleOnly) + " of " + std::to_string(steered));
        }
        SCOPED_TRACE(road);
        EXPECT_GT(steered, 0);
        EXPECT_LE(2 * throttleOnly, steered) << "throttle only " << throttleOnly << ", steered " << steered;
    }
}

}  // namespace
