#include <gtest/gtest.h>

#include "reliability/monkey.hpp"

namespace {

// The short monkey of CI; `make monkey` runs the long one.
TEST(Monkey, FiveThousandRandomEventsKeepEveryInvariant) {
    reliability::MonkeyReport r = reliability::Monkey(20261223).run(5000);
    for (const std::string& v : r.violations) ADD_FAILURE() << v;
    EXPECT_EQ(r.events, 5000);
    // The walk reached the menu and a ride, not only the splash.
    EXPECT_GT(r.framesPerScene[content::kMenuIndex], 0);
    EXPECT_GT(r.framesPerScene[content::kRideIndex], 0);
}

}  // namespace
