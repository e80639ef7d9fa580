// The ride session: the classes' names reach the one value, and one assignment
// puts every field back.

#include <gtest/gtest.h>

#include "bike/bike_state.hpp"
#include "frontend/frontend_state.hpp"
#include "ride/ride_state.hpp"
#include "traffic/traffic_state.hpp"

namespace {

using game::rideSession;
using Ride = game::GamePlayControllerState;

// The session is global, so it is cleared before each test against what came earlier and after it
// for the sake of what follows.
class RideSessionTest : public ::testing::Test {
protected:
    void SetUp() override { rideSession = {}; }
    void TearDown() override { rideSession = {}; }
};

// Writes through one name of each state class and reads through the session, so a name bound to a
// copy would fail.
TEST_F(RideSessionTest, TheClassesNamesAreTheSessionsFields) {
    Ride::levelnum = 7;
    game::playerBIKEControlState::isDoubleSpeed = 2.0f;
    game::RoadGeneratorState::roadBlockCount = 40;
    game::mainmenuState::BIKEIndex = 3;
    EXPECT_EQ(rideSession.levelnum, 7);
    EXPECT_EQ(rideSession.isDoubleSpeed, 2.0f);
    EXPECT_EQ(rideSession.roadBlockCount, 40);
    EXPECT_EQ(rideSession.BIKEIndex, 3);

    Ride::policemode = true;
    EXPECT_TRUE(rideSession.flags.has(game::kPolicemode));
    EXPECT_FALSE(Ride::single);
    // One flag assigned from another takes its value, not its place in the set.
    Ride::single = Ride::policemode;
    // Clearing the source shows that `single` has a bit of its own; the comparison of all bits
    // then rules out a stray flag.
    Ride::policemode = false;
    EXPECT_TRUE(Ride::single);
    EXPECT_EQ(rideSession.flags.bits(), static_cast<std::uint32_t>(game::kSingle));
}

TEST_F(RideSessionTest, OneAssignmentPutsEveryFieldBack) {
    // Some fields are written through class names and some directly, and the checks cross over in
    // the same way.
    Ride::twoway = true;
    Ride::leveltime = 90;
    rideSession.roadBlockCount = 12;
    rideSession.isDoubleSpeed = 0.5f;
    rideSession.thisPosition = {1.0f, 2.0f, 3.0f};
    rideSession = {};
    EXPECT_EQ(rideSession.flags.bits(), 0u);
    EXPECT_EQ(Ride::leveltime, 0);
    EXPECT_EQ(game::RoadGeneratorState::roadBlockCount, 1);  // the blocks are numbered from 1
    EXPECT_EQ(game::playerBIKEControlState::isDoubleSpeed, 1.0f);
    EXPECT_EQ(game::playerBIKEControlState::thisPosition, engine::Vec3{0.0f});
}

// The first argument is the set to turn on, the second the set to clear. After the first call
// single and timetrail are on; the second clears both, then sets twoway and timetrail. In the
// opposite order timetrail would end off.
TEST(RideFlags, ClearedGoOffBeforeSetGoOn) {
    game::RideFlags flags;
    flags.apply(game::kSingle | game::kTimetrail, 0);
    flags.apply(game::kTwoway | game::kTimetrail, game::kSingle | game::kTimetrail);
    EXPECT_FALSE(flags.has(game::kSingle));
    EXPECT_TRUE(flags.has(game::kTwoway));
    EXPECT_TRUE(flags.has(game::kTimetrail)) << "a flag both cleared and set ends on";
}

}  // namespace
