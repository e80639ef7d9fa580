// The menu's memory of the last ride: the choices it opens on, RIDE AGAIN, the
// loading card only while a ride loads, and the bike shown always an owned one.

#include <string>
#include <vector>

#include "frontend/reset_progress_panel.hpp"
#include "menu_fixture.hpp"

namespace {

using game::GamePlayController;
using game::mainmenu;
using menu_testing::MenuFixture;
using namespace game::menu;

// Follows a ride's choices out of the menu and back: button presses set them, starting the ride
// stores them under the last.* keys, and the next menu's start-up preselects them and offers RIDE
// AGAIN. The ride flags and BIKEIndex are static and survive a scene load, so tests overwrite them
// to show that a value really came from the store. Scene objects do not survive, so each return to
// the menu builds the main-panel sets again before the frame that starts it.
class MenuRideAgain : public MenuFixture {
protected:
    // These must be in place before the first frame, because start-up decides which of the two
    // button sets shows.
    MenuRideAgain() {
        mainmenu& m = menu();
        m.firstRideButtons = &scene().createObject("first ride buttons");
        m.rideAgainButtons = &scene().createObject("ride again buttons");
        m.rideAgainText = scene().createObject("ride again line").addComponent<engine::Text>();
    }

    // Back from a ride: the menu scene again, started.
    void backToMenu() {
        // loadNow switches scenes at once, which leaves room to rewire the new menu before frame()
        // starts it.
        engine().scenes().loadNow(1);
        MenuRideAgain::rewire();
        frame();
    }
    // The fixture's menu scene has no main-panel sets; a reloaded one needs them again.
    void rewire() {
        // menu() has to be asked again here, since the mainmenu from before the load is gone.
        mainmenu& m = menu();
        m.firstRideButtons = &scene().createObject("first ride buttons");
        m.rideAgainButtons = &scene().createObject("ride again buttons");
        m.rideAgainText = scene().createObject("ride again line").addComponent<engine::Text>();
    }
    // Stores 1 for each key because a location counts as bought at exactly that value.
    void unlockAll() {
        for (int k = 1; k <= 4; ++k) store().setInt("loc" + std::to_string(k), 1);
        for (int i = 0; i < 15; ++i) store().setInt("level" + std::to_string(i), 1);
    }
    bool rideAgainShown() { return menu().rideAgainButtons->activeSelf(); }
};

TEST_F(MenuRideAgain, ANewPlayerStartsOnEndlessOneWayGrassAndReachesARideInFourClicks) {
    frame();
    mainmenu& m = menu();
    EXPECT_TRUE(m.endelss && m.onew && m.locnext);
    EXPECT_FALSE(m.levels || m.timetri || m.freemod || m.twow);
    // Highlights light in pairs: 2 and 3 for endless, 8 and 9 for one-way, 12 and 13 for the
    // location.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(highlight(i), i == 2 || i == 3 || i == 8 || i == 9 || i == 12 || i == 13) << i;
    EXPECT_EQ(store().getString("mode", ""), "grass");
    EXPECT_FALSE(rideAgainShown());
    EXPECT_TRUE(m.firstRideButtons->activeSelf());
    // Both next buttons work without a choice being made, which is what keeps the way to a ride at
    // four presses.
    EXPECT_TRUE(m.nextbutton[0]->interactable);
    EXPECT_TRUE(m.nextbutton[1]->interactable);

    // Main panel, garage, mode panel, location panel: four presses.
    btn("garage");
    btn("mode");
    btn("nextbtn");
    // nextbtn takes effect a frame later, so the location panel is not open before this.
    frame();
    EXPECT_TRUE(panel(kLocationPanel));
    btn("locNext");
    // The card appears with the press, while the scene itself changes in the following frame; the
    // card would otherwise never be drawn.
    EXPECT_TRUE(panel(kLoadingPanel)) << "a ride loads: the card says so";
    frame();
    EXPECT_TRUE(rideLoaded());
    EXPECT_TRUE(GamePlayController::single);
}

// One round trip from the menu to a ride and back. An empty command stands for a frame, needed
// wherever a press takes effect only in the next one.
struct Remembered {
    std::vector<std::string> commands;  // the player's presses up to the ride
    unsigned flag;                      // the way of playing's ride-state flag
    const char* mode;
    std::vector<int> lit;  // highlights lit when the menu is back
    const char* line;
};

TEST_F(MenuRideAgain, TheLastRideIsPreselectedAndRideAgainRepeatsIt) {
    // The flag does not follow from the way's name: free ride one-way sets kTimetrail, and a level
    // sets kTimetrail100. Pressing water starts its ride without locNext. The level row rides in
    // autum, yet its line names only the level and the location pair stays at 12 and 13.
    const std::vector<Remembered> cases{
        {{"timetri", "twow", "nextbtn", "", "snow", "locNext"}, kTimetrail100two, "snow", {4, 5, 10, 11, 16, 17},
         "TIME TRIAL, TWO-WAY, SNOW"},
        {{"freemod", "onew", "nextbtn", "", "timetrailok", "autum", "locNext"}, kTimetrail, "autum",
         {6, 7, 8, 9, 18, 19}, "FREE RIDE, ONE-WAY, AUTUMN"},
        {{"endelss", "twow", "nextbtn", "", "water"}, kTwoway, "water", {2, 3, 10, 11, 12, 13},
         "ENDLESS, TWO-WAY, WATER"},
        {{"level", "nextbtn", "", "4", "levelnext", ""}, kTimetrail100, "autum", {0, 1, 12, 13}, "LEVEL 4"},
    };
    // Start-up falls back from a location or level that is not open, so the rows could not be
    // preselected without this.
    unlockAll();
    for (const Remembered& c : cases) {
        SCOPED_TRACE(c.line);
        backToMenu();
        // The new menu has just preselected the previous row's ride; clearing it leaves only this
        // row's presses to count.
        clearChoices();
        for (const std::string& command : c.commands) {
            if (command.empty()) {
                frame();  // the deferred next and level steps
            } else {
                btn(command);
            }
        }
        // The level row ends with a frame and has loaded by now; a row ending in a press still
        // needs one.
        if (!rideLoaded()) frame();
        ASSERT_TRUE(rideLoaded());
        // Kept before the flags are wiped below, to compare with what RIDE AGAIN sets.
        const bool levelsmode = GamePlayController::levelsmode;

        backToMenu();
        EXPECT_TRUE(rideAgainShown());
        EXPECT_FALSE(menu().firstRideButtons->activeSelf());
        EXPECT_EQ(menu().rideAgainText->text(), c.line);
        for (int i = 0; i < 20; ++i) {
            const bool lit = std::find(c.lit.begin(), c.lit.end(), i) != c.lit.end();
            EXPECT_EQ(highlight(i), lit) << i;
        }

        // Whatever the flags hold now, one press rides the same way again.
        GamePlayController::single = GamePlayController::twoway = GamePlayController::timetrail =
            GamePlayController::timetrail100 = GamePlayController::timetrail100two = GamePlayController::levelsmode =
                false;
        // For the rows that are not levels, RIDE AGAIN has to switch this off again, or an endless
        // ride would start with a level still marked as chosen.
        GamePlayController::levelscheck = true;  // a level chosen on the list and left there
        store().setString("mode", "");
        btn("rideagain");
        EXPECT_TRUE(panel(kLoadingPanel));
        frame();
        EXPECT_TRUE(rideLoaded());
        const bool flags[] = {GamePlayController::single, GamePlayController::twoway, GamePlayController::timetrail,
                              GamePlayController::timetrail100, GamePlayController::timetrail100two};
        const unsigned bits[] = {kSingle, kTwoway, kTimetrail, kTimetrail100, kTimetrail100two};
        // Exactly one of the five flags may be on, the one whose bit equals the row's flag.
        for (std::size_t i = 0; i < std::size(bits); ++i) EXPECT_EQ(flags[i], bits[i] == c.flag) << i;
        EXPECT_EQ(GamePlayController::levelsmode, levelsmode);
        EXPECT_EQ(GamePlayController::levelscheck, levelsmode);
        EXPECT_EQ(store().getString("mode", ""), c.mode);
    }
}

// levelnos counts from 1 and levelglow from 0, so level 7 lights entry 6. The next button of the
// list works at once because the level is already chosen.
TEST_F(MenuRideAgain, ALevelRiddenLastIsChosenWhenTheListOpens) {
    unlockAll();
    frame();
    btn("7");
    btn("levelnext");
    frame();
    ASSERT_TRUE(rideLoaded());
    backToMenu();
    EXPECT_TRUE(menu().levels);
    btn("nextbtn");
    frame();
    EXPECT_TRUE(panel(kLevelListPanel));
    EXPECT_EQ(menu().levelnos, 7);
    EXPECT_TRUE(shown(menu().levelglow[6]));
    EXPECT_TRUE(menu().nextbutton[2]->interactable);
}

// Each stored part is judged separately. An unbought desert costs only the location, so the ride
// stays remembered as endless two-way on grass. An unknown way drops the whole memory, and so does
// a level that is not open, although there endless is not chosen in its place.
TEST_F(MenuRideAgain, StoredChoicesThatCannotBeRiddenFallBackToTheFirstRide) {
    struct Case {
        const char* way;
        const char* road;
        const char* location;
        int level;
        bool remembered;
        bool endless;
        bool twoway;
        int locationHighlight;
    };
    const std::vector<Case> cases{
        {"endless", "twoway", "desert", 0, true, true, true, 12},  // desert is not bought: grass
        {"jetski", "sideways", "moon", 0, false, true, false, 12},
        {"levels", "oneway", "grass", 9, false, false, false, 12},  // level 9 is not open
        {"", "", "", 0, false, true, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        store().setString("last.way", c.way);
        store().setString("last.road", c.road);
        store().setString("last.location", c.location);
        store().setInt("last.level", c.level);
        backToMenu();
        EXPECT_EQ(rideAgainShown(), c.remembered);
        EXPECT_EQ(menu().endelss, c.endless);
        EXPECT_EQ(menu().twow, c.twoway);
        EXPECT_TRUE(highlight(c.locationHighlight));
        EXPECT_EQ(store().getString("mode", ""), "grass");
        // The command is sent even while its button is hidden, and must then start nothing.
        btn("rideagain");
        // The load waits for the next frame, so a pending load is the earliest sign that a ride
        // was accepted.
        EXPECT_EQ(engine().scenes().loadPending(), c.remembered);
    }
}

// The card belongs to loading a ride, so each navigation command is checked before its frame runs,
// when a wrongly opened card would show.
TEST_F(MenuRideAgain, NavigationShowsNoLoadingCardAndAPoliceRideIsNotRemembered) {
    frame();
    for (const char* command : {"garage", "mode", "backmode", "back", "setting", "setback"}) {
        btn(command);
        EXPECT_FALSE(panel(kLoadingPanel)) << command;
        frame();
    }
    btn("policemode");
    EXPECT_TRUE(panel(kLoadingPanel));
    frame();
    EXPECT_TRUE(rideLoaded());
    // lookup tells a key that was never written from one holding an empty string.
    EXPECT_FALSE(store().lookup("last.way").has_value());
}

// ---- The bike shown is one the player owns ---------------------------------------

TEST_F(MenuRideAgain, LeavingTheGarageOnALockedBikeShowsAndRidesTheOwnedOneLastChosen) {
    // Car3 is slot 2; with the free slot 0 it makes two owned bikes, so the return from slot 3 has
    // to pick the later choice.
    store().setInt("Car3", 1);
    frame();
    btn("garage");
    menu().showNextBIKE();
    menu().showNextBIKE();  // slot 2, owned: chosen
    menu().showNextBIKE();  // slot 3, locked: only looked at
    // Browsing writes carno even for a locked bike; leaving the garage is what puts it right.
    EXPECT_EQ(store().getInt("carno", -1), 3);
    btn("back");
    EXPECT_EQ(mainmenu::BIKEIndex, 2);
    EXPECT_EQ(store().getInt("carno", -1), 2);
    EXPECT_TRUE(shown(menu().BIKEMeshObjs[2]));
    EXPECT_FALSE(shown(menu().BIKEMeshObjs[3]));

    // A new run of the program opens on it too, with its RIDE button working.
    mainmenu::BIKEIndex = 0;
    // With the static index set to 0 above, only the stored choice can bring slot 2 back.
    backToMenu();
    EXPECT_EQ(mainmenu::BIKEIndex, 2);
    btn("garage");
    frame();
    EXPECT_TRUE(shown(menu().BIKEMeshObjs[2]));
    EXPECT_TRUE(menu().playbtn[2]->interactable);

    // A ride started while a locked bike is on display takes the owned one.
    menu().showNextBIKE();
    // The menu is still in the garage on locked slot 3, so starting the ride has to put carno back
    // to 2 itself.
    btn("locNext");
    EXPECT_EQ(store().getInt("carno", -1), 2);
}

TEST_F(MenuRideAgain, AfterAResetTheGarageOpensOnTheFreeBikeAndTheSettingsStay) {
    store().setInt("Car6", 1);
    store().setInt("lastscore", 9000);
    store().setString("music", "off");
    store().setString("sound", "off");
    store().setInt("platform.density", 80);
    frame();
    btn("garage");
    for (int i = 0; i < 5; ++i) menu().showNextBIKE();
    // Unless the bike choice was really stored, opening on slot 0 after the reset would prove
    // nothing.
    ASSERT_EQ(store().getInt("last.bike", -1), 5);

    auto& reset = scene().createObject("reset").addComponent<game::ResetProgressPanel>();
    // Keys listed here survive the reset; the others, such as Car6, lastscore and last.bike, go.
    reset.keep = {"music", "sound", "platform.density"};
    reset.onCommand("resetyes");
    // The reset loads the menu anew: this frame brings in the scene, rewire() completes it, and
    // the second frame starts it.
    frame();
    rewire();
    frame();
    EXPECT_EQ(store().getInt("lastscore", 0), 0);
    EXPECT_FALSE(store().lookup("Car6").has_value());
    EXPECT_EQ(store().getString("music", ""), "off");
    EXPECT_EQ(store().getString("sound", ""), "off");
    EXPECT_EQ(store().getInt("platform.density", 0), 80);
    // The slider takes its value from the kept platform.density key at start-up.
    EXPECT_FLOAT_EQ(menu().trafficdensity->value(), 80.0f);
    // Being static, the index would still be 5 if start-up did not set it.
    EXPECT_EQ(mainmenu::BIKEIndex, 0);
    btn("garage");
    frame();
    EXPECT_TRUE(shown(menu().BIKEMeshObjs[0]));
    EXPECT_TRUE(menu().playbtn[0]->interactable);
}

}  // namespace
