// The level list: which levels open at start-up, what a level button fills in,
// and the level start that hands the level to the ride scene.

#include <ostream>
#include <string>
#include <vector>

#include "menu_fixture.hpp"
#include "frontend/menu_tables.hpp"
#include "ride/ride_tables.hpp"

namespace {

using game::GamePlayController;
using menu_testing::MenuFixture;

// Follows a level from its stored key to the loaded ride. A level command fills the labels and the
// ride's statics at once, without loading anything. The levelnext command then only raises flags,
// and the next frame starts the chosen level and loads the ride scene at its end. The tests
// therefore check before and after that frame, and the statics of GamePlayController carry the
// result from the menu to the ride.
class MenuLevels : public MenuFixture {};

TEST_F(MenuLevels, StartUpOpensExactlyTheLevelsWhoseKeysAreSet) {
    // The keys count from 0 while the level commands count from 1, so level3 opens the button at
    // index 3, which is level 4.
    store().setInt("level3", 1);
    store().setInt("level14", 1);
    store().setInt("level7", 2);  // only 1 means open
    frame();
    // Start-up writes this key itself, which is why the first level is open even with nothing
    // stored.
    EXPECT_EQ(store().getInt("level0", 0), 1);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(menu().Game_levels[static_cast<std::size_t>(i)]->interactable, i == 0 || i == 3 || i == 14) << i;
    }
}

TEST_F(MenuLevels, AFreshStoreOpensLevelOneOnly) {
    frame();
    for (int i = 0; i < 15; ++i) EXPECT_EQ(menu().Game_levels[static_cast<std::size_t>(i)]->interactable, i == 0) << i;
}

TEST_F(MenuLevels, ALaterLevelChoiceReplacesTheEarlierOne) {
    audioOn();
    frame();
    audio().clear();
    // Two picks in a row: the second must switch off what the first switched on, not add to it.
    btn("4");
    btn("9");
    game::mainmenu& m = menu();
    // Command 9 lights index 8; index 3, lit by command 4, must be dark again.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(shown(m.levelglow[static_cast<std::size_t>(i)]), i == 8) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(shown(m.hints_level[static_cast<std::size_t>(i)]), i == 1 || i == 4) << i;
    EXPECT_EQ(GamePlayController::leveltime, 20);
    EXPECT_TRUE(GamePlayController::levelscheck);
    EXPECT_FALSE(GamePlayController::levelsmode);  // only play sets it
    EXPECT_EQ(store().getString("loadlevel", ""), "9");
    EXPECT_EQ(m.levelnos, 9);
    // This entry lies beyond the fifteen level glows and is lit in addition to the glow of the
    // level.
    EXPECT_TRUE(shown(m.levelglow[16]));
    EXPECT_EQ(m.objective[0]->text(), "Reach Finish In Time");
    EXPECT_EQ(m.objective[1]->text(), "3000");
    EXPECT_TRUE(m.nextbutton[2]->interactable);
    // Each pick plays the level sound in place of the usual click, hence two picks and no clicks.
    EXPECT_EQ(levelPicks(), 2u);
    EXPECT_EQ(clicks(), 0u);
    EXPECT_FALSE(engine().scenes().loadPending());
}

TEST_F(MenuLevels, LevelButtonsShowTheirMissionRewardAndTime) {
    struct Case {
        const char* command;
        const char* mission;
        const char* reward;
        int leveltime;
    };
    const std::vector<Case> cases{
        {"1", "Reach Finish In Time", "500", 35},
        {"5", "OverTake 10 Cars", "2000", 70},
        {"7", "Ride 40KM in 85 sec", "2500", 85},
        {"8", "Ride 60KM In 150sec", "2800", 150},
        {"13", "Ride 70Km in 150sec", "5000", 150},
        {"14", "OverTake 25 Cars", "5500", 200},
        {"15", "Ride 80Km in 220sec", "6000", 220},  // the text matches its limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // No frame runs in this loop, so the labels and the limit must be filled in by the command
        // itself.
        btn(c.command);
        EXPECT_EQ(menu().objective[0]->text(), c.mission);
        EXPECT_EQ(menu().objective[1]->text(), c.reward);
        EXPECT_EQ(GamePlayController::leveltime, c.leveltime);
        EXPECT_EQ(store().getString("loadlevel", ""), c.command);
    }
    // Not level buttons.
    for (const char* other : {"0", "16", "01", " 1"}) {
        // No level has a limit of -1, so any write by the command would show.
        GamePlayController::leveltime = -1;
        // The texts \"01\" and \" 1\" would both read as 1 if turned into numbers; commands are
        // matched as exact text instead.
        btn(other);
        EXPECT_EQ(GamePlayController::leveltime, -1) << other;
    }
}

TEST(LevelRewards, TheRewardShownIsTheRewardPaid) {
    for (const auto& row : game::menu::kLevels) {
        // Levels count from 1 and the ride's table from 0, so level 15 reads entry 14. The level
        // check that follows makes sure the two tables are in step before their rewards are
        // compared.
        const auto& mission = game::ride::kLevelTable[static_cast<std::size_t>(row.level - 1)];
        EXPECT_EQ(mission.level, row.level);
        // The ride keeps the reward as a number and the menu as text, so 500 must match \"500\"
        // exactly, without padding or separators.
        EXPECT_EQ(std::to_string(mission.reward), row.reward) << "level " << row.level;
    }
}

TEST_F(MenuLevels, LevelPickSoundFollowsMusicNotSound) {
    store().setString("music", "off");
    store().setString("sound", "on");
    btn("2");
    EXPECT_EQ(levelPicks(), 0u);
    store().setString("music", "on");
    store().setString("sound", "off");
    btn("2");
    // The count is not cleared between the two picks: 0 from the first plus 1 from this one.
    EXPECT_EQ(levelPicks(), 1u);
}

TEST_F(MenuLevels, PlayWithoutALevelSetsLevelsModeAndNothingElse) {
    frame();
    // Read after start-up, so the later comparison covers only levelnext and the frame after it.
    // The default \"unset\" keeps an absent key apart from an empty one.
    const std::string modeBefore = store().getString("mode", "unset");
    btn("levelnext");
    EXPECT_TRUE(GamePlayController::levelsmode);
    EXPECT_TRUE(menu().levelcheck);
    // The frame takes the flag down even though no level is chosen, so the request does not linger
    // and start a level picked later.
    frame();
    EXPECT_FALSE(menu().levelcheck);
    EXPECT_EQ(GamePlayController::levelnum, 0);
    EXPECT_FALSE(GamePlayController::timetrail100 || GamePlayController::timetrail100two);
    EXPECT_EQ(store().getString("mode", "unset"), modeBefore);
    EXPECT_FALSE(engine().scenes().loadPending());
    // A scene load takes effect at the end of a frame, so one more frame shows that none was put
    // off.
    frame();
    EXPECT_FALSE(rideLoaded());
}

// One level and the ride state its start must leave. With oneWay true the start sets timetrail100,
// otherwise timetrail100two; the two are never both set.
struct LevelStartCase {
    int level;
    bool oneWay;
    const char* mode;
    // Levels 8, 9 and 11 expect the 7 to remain, which means their start does not write this value
    // at all.
    int randomnumber;  // expected after the start; 7 is the value left by an earlier ride
};

// GoogleTest finds this function by the type of its argument, so it has to stay in the namespace
// of LevelStartCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const LevelStartCase& c, std::ostream* os) { *os << "level " << c.level; }

// MenuFixture already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class LevelStart : public MenuFixture, public ::testing::WithParamInterface<LevelStartCase> {};

TEST_P(LevelStart, WritesTheRideStateAndLoadsTheRide) {
    const LevelStartCase& c = GetParam();
    audioOn();
    frame();
    GamePlayController::randomnumber = 7;
    // All the other ride modes are switched on first, so finding them off later proves that the
    // level start cleared them.
    GamePlayController::single = GamePlayController::twoway = GamePlayController::timetrail = true;
    GamePlayController::policemode = GamePlayController::timetrailtwo = true;
    btn(std::to_string(c.level));
    btn("levelnext");
    EXPECT_FALSE(engine().scenes().loadPending());  // the start waits for the frame
    // The sounds of the two buttons are dropped here, so the count at the end covers only what the
    // frame plays.
    audio().clear();
    frame();  // the level start runs, and the ride scene loads at the end of the frame
    EXPECT_TRUE(rideLoaded());
    EXPECT_EQ(GamePlayController::levelnum, c.level);
    EXPECT_TRUE(GamePlayController::levelsmode);
    EXPECT_TRUE(GamePlayController::levelscheck);
    EXPECT_EQ(GamePlayController::timetrail100, c.oneWay);
    EXPECT_EQ(GamePlayController::timetrail100two, !c.oneWay);
    EXPECT_FALSE(GamePlayController::single || GamePlayController::twoway || GamePlayController::timetrail);
    EXPECT_FALSE(GamePlayController::policemode);
    EXPECT_FALSE(GamePlayController::timetrailtwo);
    EXPECT_EQ(store().getString("mode", ""), c.mode);
    EXPECT_EQ(GamePlayController::randomnumber, c.randomnumber);
    EXPECT_EQ(audio().count("click"), 2u);  // the location command's and the start's own
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelStart,
                         ::testing::Values(LevelStartCase{1, true, "autum", 1}, LevelStartCase{2, true, "grass", 3},
                                           LevelStartCase{3, false, "grass", 1}, LevelStartCase{4, true, "autum", 3},
                                           LevelStartCase{5, false, "grass", 1}, LevelStartCase{6, true, "grass", 1},
                                           LevelStartCase{7, false, "grass", 1}, LevelStartCase{8, true, "desert", 7},
                                           LevelStartCase{9, false, "snow", 7}, LevelStartCase{10, false, "autum", 3},
                                           LevelStartCase{11, true, "snow", 7}, LevelStartCase{12, true, "autum", 3},
                                           LevelStartCase{13, true, "desert", 3},
                                           LevelStartCase{14, false, "desert", 3},
                                           LevelStartCase{15, false, "grass", 3}),
                         [](const ::testing::TestParamInfo<LevelStartCase>& p) {
                             // The suffix becomes part of the test name, so it must be unique and
                             // hold only letters, digits and underscores.
                             return "level" + std::to_string(p.param.level);
                         });

}  // namespace
