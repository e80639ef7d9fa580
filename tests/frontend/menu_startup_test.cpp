// The menu's start-up from the saved progress and the ride state, and the
// per-frame mirror of settings, locks, density, cash and best scores.

#include <string>
#include <vector>

#include "menu_fixture.hpp"

namespace {

using game::GamePlayController;
using menu_testing::MenuFixture;
using namespace game::menu;

// Sets up the store and the static ride state first, then runs frames and checks what the menu
// made of them. The first frame does the start-up work once: switch defaults, clock, chosen bike
// and garage trigger. Later frames only mirror values into labels, locks and the ride state. A
// test of start-up therefore needs a fresh menu for each row, while a test of the mirror can reuse
// the running one.
class MenuStartUp : public MenuFixture {
protected:
    // The ride's menu button: back to build index 1, the new menu starts a frame later.
    void restartMenu() {
        // loadScene only asks for the load: the first frame performs it and the second starts the
        // new menu.
        engine().scenes().loadScene(1);
        frames(2);
    }
};

TEST_F(MenuStartUp, GarageButtonOfTheRideOpensTheGarageAtOnce) {
    GamePlayController::garagetrigger = true;
    GamePlayController::mainmenu = false;
    frame();
    EXPECT_TRUE(panel(kGaragePanel));
    EXPECT_FALSE(panel(kMainPanel));
    EXPECT_FALSE(panel(kLoadingPanel));  // the menu has loaded already
    EXPECT_TRUE(shown(menu().camerass[0]));
    // The trigger is used up, so the next return to the menu does not open the garage again.
    EXPECT_FALSE(GamePlayController::garagetrigger);
    EXPECT_TRUE(GamePlayController::mainmenu);  // set after the garage command cleared it
}

TEST_F(MenuStartUp, WithoutTheGarageTriggerTheMainPanelStays) {
    frame();
    EXPECT_TRUE(panel(kMainPanel));
    EXPECT_FALSE(panel(kGaragePanel));
    EXPECT_FALSE(panel(kLoadingPanel));
    EXPECT_TRUE(GamePlayController::mainmenu);
}

TEST_F(MenuStartUp, RestoresTheClockTheScreenAndTheChosenBike) {
    GamePlayController::backmenum = true;
    // A ride left while paused leaves the clock at 0, and the menu would stand still with it.
    engine().time().setTimeScale(0.0f);
    store().setInt("carno", 5);
    frame();
    EXPECT_FLOAT_EQ(engine().time().timeScale(), 1.0f);
    EXPECT_FALSE(GamePlayController::backmenum);
    EXPECT_TRUE(device().keepAwake());
    // Car6, the key of slot 5, is not stored, so the choice falls back to the free bike in slot 0.
    EXPECT_EQ(store().getInt("carno", -1), 0);
    EXPECT_EQ(store().getInt("level0", 0), 1);
}

TEST_F(MenuStartUp, AudioSwitchesGetDefaultsOnFirstRunOnly) {
    struct Case {
        const char* stored;
        const char* after;
    };
    // Only the exact words on and off are kept. Off with a capital counts as unset and becomes on.
    const std::vector<Case> cases{{"", "on"}, {"on", "on"}, {"off", "off"}, {"Off", "on"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store().setString("music", c.stored);
        store().setString("sound", c.stored);
        restartMenu();
        EXPECT_EQ(store().getString("music", ""), c.after);
        EXPECT_EQ(store().getString("sound", ""), c.after);
    }
}

TEST_F(MenuStartUp, SwitchingSoundAndMusicOffLastsAcrossARide) {
    frame();
    btn("musicoff");
    btn("soundoff");
    restartMenu();
    EXPECT_EQ(store().getString("music", ""), "off");
    EXPECT_EQ(store().getString("sound", ""), "off");
    EXPECT_FALSE(panel(kSoundOnIndicator));
    EXPECT_FALSE(panel(kMusicOnIndicator) || panel(kMusicPlayingIndicator));
    EXPECT_FALSE(menu().policecar->playOnAwake);
    // Earlier presses may have been counted, so the record is emptied before testing that a press
    // with sound off stays silent.
    audio().clear();
    btn("back");
    EXPECT_EQ(clicks(), 0u);
    EXPECT_EQ(backs(), 0u);
}

// The text drops the fraction without rounding, so 45.9 reads 45%, but the ride state receives the
// full 45.9.
TEST_F(MenuStartUp, DensitySliderFeedsTheRideStateAndItsText) {
    struct Case {
        float value;
        const char* text;
    };
    const std::vector<Case> cases{{45.9f, "45%"}, {0.5f, "0%"}, {100.0f, "100%"}, {60.0f, "60%"}};
    for (const Case& c : cases) {
        menu().trafficdensity->setValue(c.value);
        frame();
        EXPECT_EQ(menu().densitytext->text(), c.text);
        EXPECT_FLOAT_EQ(GamePlayController::trafficdensity, c.value);
    }
}

TEST_F(MenuStartUp, CashAndBestScoresShowAsStored) {
    frame();
    game::mainmenu& m = menu();
    // Pointers to the labels let one loop check them all; with nothing stored, each reads 0.
    for (const auto* label : {&m.totalscore, &m.oneway, &m.twoway, &m.timetrial, &m.freemode, &m.policemode}) {
        EXPECT_EQ((*label)->text(), "0");
    }
    store().setInt("lastscore", 12345);
    store().setInt("oneway", 1);
    store().setInt("twoway", 2);
    store().setInt("timetrial", 3);
    store().setInt("freemode", 4);
    // A negative score passes through unchanged, without being raised to 0.
    store().setInt("policemode", -5);
    frame();
    EXPECT_EQ(m.totalscore->text(), "12345");
    EXPECT_EQ(m.oneway->text(), "1");
    EXPECT_EQ(m.twoway->text(), "2");
    EXPECT_EQ(m.timetrial->text(), "3");
    EXPECT_EQ(m.freemode->text(), "4");
    EXPECT_EQ(m.policemode->text(), "-5");
}

// Keys count from 1 and locks from 0, so loc2 clears location_Lock[1].
TEST_F(MenuStartUp, OnlyStoredLocationsLoseTheirLocks) {
    store().setInt("loc2", 1);
    store().setInt("loc4", 2);  // only 1 means bought
    frame();
    EXPECT_TRUE(shown(menu().location_Lock[0]));
    EXPECT_FALSE(shown(menu().location_Lock[1]));
    EXPECT_TRUE(shown(menu().location_Lock[2]));
    EXPECT_TRUE(shown(menu().location_Lock[3]));
}

TEST_F(MenuStartUp, AMenuWithoutAStoreStillRuns) {
    // Removed before the first frame, so start-up itself has to cope without a store as well as
    // the frames after it.
    engine().services().remove<engine::SettingsStore>();
    GamePlayController::garagetrigger = true;
    frames(3);
    EXPECT_TRUE(panel(kGaragePanel));
    EXPECT_TRUE(GamePlayController::mainmenu);
    // Without a store there is no cash to read, so the purchase ends in the refusal message.
    btn("des");
    EXPECT_TRUE(panel(kPurchaseMessage));
}

}  // namespace
