// The menu's panel flow: mode and direction, the deferred next step, the ways of
// playing, locations and their purchases, the back commands and the settings.

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontend/menu_flow.hpp"
#include "frontend/menu_tables.hpp"
#include "menu_fixture.hpp"

namespace {

using game::GamePlayController;
using menu_testing::MenuFixture;
using namespace game::menu;

// The menu has started, as it has whenever a player presses anything; these tests
// start from an empty mode and location choice (the preselection has its own tests).
class MenuFlow : public MenuFixture {
protected:
    // The frame has to come first: it runs the menu's start-up with its preselection, which would
    // otherwise undo the clearing.
    MenuFlow() {
        frame();
        clearChoices();
    }
};

// ---- Mode panel -----------------------------------------------------------------

struct NextButtonCase {
    // Pressed in this order, all before the single frame that is checked.
    std::vector<std::string> commands;
    bool enabled;
};

// The rows share one menu, and enabled rows are followed by disabled ones. {"twow"} comes right
// after {"onew", "timetri"}, so it also proves that the button is switched off again when the
// choice is no longer complete.
TEST_F(MenuFlow, ModePanelNextButtonNeedsAModeAndADirectionExceptForLevels) {
    const std::vector<NextButtonCase> cases{
        {{"timetri"}, false},
        {{"timetri", "onew"}, true},
        {{"onew", "timetri"}, true},  // direction first works too
        {{"twow"}, false},
        {{"endelss"}, false},
        {{"freemod", "twow"}, true},
        {{"level"}, true},
        {{"endss"}, false},
        {{"endss", "twow"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commands.front() + (c.commands.size() > 1 ? " " + c.commands.back() : ""));
        game::mainmenu& m = menu();
        // A direction outlives a mode command, so without this reset a row would inherit the
        // choices of the row before.
        m.levels = m.endelss = m.timetri = m.freemod = m.onew = m.twow = false;
        for (const auto& command : c.commands) btn(command);
        // The button follows the choices once per frame, not within the command.
        frame();
        EXPECT_EQ(m.nextbutton[0]->interactable, c.enabled);
    }
}

// Highlights come in pairs: 8 and 9 belong to `onew`, 10 and 11 to `twow`. A mode command puts out
// the direction pair but leaves the flag, so what is lit and what is chosen can differ.
TEST_F(MenuFlow, ModeCommandHidesTheDirectionHighlightButKeepsTheDirection) {
    btn("onew");
    EXPECT_TRUE(highlight(8) && highlight(9));
    EXPECT_FALSE(highlight(10) || highlight(11));
    btn("timetri");
    EXPECT_FALSE(highlight(8) || highlight(9));
    EXPECT_TRUE(menu().onew);
    EXPECT_FALSE(menu().twow);
    // Only the time-trial pair is lit among the mode pairs.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(highlight(i), i == 4 || i == 5) << i;
    btn("twow");
    EXPECT_TRUE(highlight(10) && highlight(11));
    EXPECT_FALSE(menu().onew);
}

// Only `level` leaves "modeup" false, and it is also the one mode that needs no direction.
TEST_F(MenuFlow, ModeCommandsSetTheModeUpParameterAndAnimateTheDirectionButtons) {
    const std::array<std::pair<const char*, bool>, 4> cases{{
        {"endelss", true}, {"level", false}, {"timetri", true}, {"freemod", true}}};
    for (const auto& [command, modeup] : cases) {
        btn(command);
        for (const auto& animator : menu().modeupdown) EXPECT_EQ(animator->getBool("modeup"), modeup) << command;
    }
    // Read once after the loop, so this shows that at least one of the four commands enabled the
    // animations, not which one.
    EXPECT_TRUE(scene().find("oneway")->getComponent<engine::Animation>()->enabled());
    EXPECT_TRUE(scene().find("twoway")->getComponent<engine::Animation>()->enabled());
}

// `nextbtn` only raises a request. The following frame turns mode and direction into a start
// command, here `timetrail100`, and lowers the request again, so a later press works the same way.
TEST_F(MenuFlow, NextIsServedByTheFollowingFrameAndAgainOnASecondPress) {
    audioOn();
    btn("timetri");
    btn("onew");
    btn("nextbtn");
    EXPECT_TRUE(menu().nextbtn);
    EXPECT_FALSE(GamePlayController::timetrail100);  // not within the call
    EXPECT_FALSE(highlight(8) || highlight(9));
    EXPECT_TRUE(menu().onew);

    // Cleared after the press, so both clicks counted below come from the frame that serves it.
    audio().clear();
    frame();
    EXPECT_TRUE(GamePlayController::timetrail100);
    EXPECT_FALSE(menu().nextbtn);
    EXPECT_TRUE(panel(kLocationPanel));
    EXPECT_FALSE(panel(kModePanel));
    EXPECT_EQ(clicks(), 2u);  // the next step's own click and the follow-up's

    // Back on the mode panel, next again issues the same follow-up.
    btn("backlocation");
    // Reset by hand, so that the check below can only pass if the second press issues the
    // follow-up too.
    GamePlayController::timetrail100 = false;
    btn("nextbtn");
    frame();
    EXPECT_TRUE(GamePlayController::timetrail100);
    EXPECT_TRUE(panel(kLocationPanel));
}

// Endless rides and time trials go straight to the locations, free rides pass through a panel of
// their own for each direction, and levels go to the level list without a direction.
TEST_F(MenuFlow, NextSendsEachModeAndDirectionToItsFollowUp) {
    struct Case {
        const char* mode;
        const char* direction;
        // Points at the flag itself, so it is read after the commands have run. It is null for
        // `level`, where only the panel is checked.
        const game::RideFlagRef* flag;
        MenuPanel panelShown;
    };
    const std::vector<Case> cases{
        {"endelss", "onew", &GamePlayController::single, kLocationPanel},
        {"endelss", "twow", &GamePlayController::twoway, kLocationPanel},
        {"timetri", "onew", &GamePlayController::timetrail100, kLocationPanel},
        {"timetri", "twow", &GamePlayController::timetrail100two, kLocationPanel},
        {"freemod", "onew", &GamePlayController::timetrail, kFreeRideOneWayPanel},
        {"freemod", "twow", &GamePlayController::timetrailtwo, kFreeRideTwoWayPanel},
        {"level", nullptr, nullptr, kLevelListPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode + std::string(" ") + (c.direction ? c.direction : "-"));
        game::mainmenu& m = menu();
        // Mode commands keep the direction, so it is cleared for each row. The mode flags are left
        // alone, so each mode command has to take over from the one before.
        m.onew = m.twow = false;
        for (MenuPanel p : {kModePanel, kLocationPanel, kFreeRideOneWayPanel, kLevelListPanel, kFreeRideTwoWayPanel}) {
            m.menues[p]->setActive(p == kModePanel);
        }
        btn(c.mode);
        if (c.direction) btn(c.direction);
        btn("nextbtn");
        frame();
        if (c.flag) {
            EXPECT_TRUE(*c.flag);
        }
        EXPECT_TRUE(panel(c.panelShown));
        EXPECT_FALSE(panel(kModePanel));
    }
}

// The request is used up even though nothing could be issued: `nextbtn` is false after the frame,
// so choosing a direction later does not set off an old press.
TEST_F(MenuFlow, NextWithoutADirectionIssuesNothing) {
    btn("timetri");
    btn("nextbtn");
    // Shown on purpose, because a follow-up would hide this panel and so give itself away.
    btn("mode");  // the mode panel shows
    frame();
    EXPECT_FALSE(GamePlayController::timetrail100 || GamePlayController::timetrail100two);
    EXPECT_TRUE(panel(kModePanel));
    EXPECT_FALSE(panel(kLocationPanel));
    EXPECT_FALSE(menu().nextbtn);
}

// The two checks bracket the delay: the animation still runs after 1.9 seconds and has stopped
// after 2.1. `levelsback` enables it again, ready for the next opening.
TEST_F(MenuFlow, LevelListOpensWithTheMapAnimationStoppedTwoSecondsLater) {
    btn("level");
    btn("nextbtn");
    frame();
    EXPECT_TRUE(panel(kLevelListPanel));
    engine::Animation* map = menu().levelglow[15]->getComponent<engine::Animation>();
    EXPECT_TRUE(map->enabled());
    seconds(1.9);
    EXPECT_TRUE(map->enabled());
    seconds(0.2);
    EXPECT_FALSE(map->enabled());
    btn("levelsback");
    EXPECT_TRUE(map->enabled());
    EXPECT_TRUE(panel(kModePanel));
    EXPECT_FALSE(panel(kLevelListPanel));
}

// ---- Ways of playing ---------------------------------------------------------------

// The flag bits of the menu's own tables; the expectations below are written out by hand.
constexpr unsigned kAll = kSingle | kTwoway | kTimetrail | kTimetrail100 | kTimetrail100two | kTimetrailtwo |
                          kPolicemode | kLevelsmode | kLevelscheck;

// Packs the nine flags into one mask, so a single comparison also catches a flag that a command
// should have left alone.
unsigned rideFlags() {
    using G = GamePlayController;
    return (G::single ? kSingle : 0u) | (G::twoway ? kTwoway : 0u) | (G::timetrail ? kTimetrail : 0u) |
           (G::timetrail100 ? kTimetrail100 : 0u) | (G::timetrail100two ? kTimetrail100two : 0u) |
           (G::timetrailtwo ? kTimetrailtwo : 0u) | (G::policemode ? kPolicemode : 0u) |
           (G::levelsmode ? kLevelsmode : 0u) | (G::levelscheck ? kLevelscheck : 0u);
}

// Covers the same nine flags as rideFlags() and `kAll`. A flag added to one of them has to be
// added to the others, or the table below would miss it.
void setAllRideFlags(bool on) {
    using G = GamePlayController;
    G::single = G::twoway = G::timetrail = G::timetrail100 = G::timetrail100two = G::timetrailtwo = G::policemode =
        G::levelsmode = G::levelscheck = on;
}

// Each command runs from two starting points, which tells setting, clearing and leaving alone
// apart. A flag in both columns is set, one only in the second is untouched, and one in neither is
// cleared. `timetrailok`, for example, sets `timetrail`, leaves `timetrail100two` and
// `levelscheck` as they were, and clears the other six.
TEST_F(MenuFlow, EachCommandWritesItsRideFlags) {
    struct Case {
        const char* command;
        unsigned setFromNone;    // flags set when every flag started false
        unsigned keptFromAll;    // flags still set when every flag started true
    };
    const std::vector<Case> cases{
        // Mode panel.
        {"level", 0, kTimetrail100two | kTimetrailtwo | kLevelsmode | kLevelscheck},
        {"endelss", 0, kTimetrailtwo | kLevelsmode},
        {"timetri", 0, kTimetrailtwo | kLevelsmode},
        {"freemod", 0, kTimetrailtwo | kLevelsmode},
        {"endss", 0, kTimetrailtwo | kLevelsmode | kLevelscheck},
        {"onew", 0, kTimetrail100two | kTimetrailtwo | kLevelsmode | kLevelscheck},
        {"twow", 0, kTimetrail100two | kTimetrailtwo | kLevelsmode | kLevelscheck},
        // Starting a way of playing: all but the two-way free ride drop `timetrailtwo`.
        {"single", kSingle, kSingle | kLevelscheck},
        {"twoway", kTwoway, kTwoway | kLevelscheck},
        {"timetrail100", kTimetrail100, kTimetrail100 | kLevelscheck},
        {"timetrail100two", kTimetrail100two, kTimetrail100two | kLevelscheck},
        {"timetrail", kTimetrail, kTimetrail | kLevelscheck},
        {"timetrailtwo", kTimetrailtwo, kTimetrailtwo | kTimetrail100two | kLevelscheck},
        {"timetrailok", kTimetrail, kTimetrail | kTimetrail100two | kLevelscheck},
        {"timetrailokK", kTimetrailtwo, kTimetrailtwo | kTimetrail100two | kLevelscheck},
        {"policemode", kSingle | kPolicemode, kSingle | kPolicemode},
        {"levelnext", kLevelsmode, kAll},
        // Commands that choose nothing.
        {"grass", 0, kAll},
        {"back", 0, kAll},
        {"Single", 0, kAll},  // case matters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // No frame runs in this loop, so the table shows just what a command writes within its own
        // call. Scene loads and other deferred work stay out of it.
        setAllRideFlags(false);
        btn(c.command);
        EXPECT_EQ(rideFlags(), c.setFromNone);
        setAllRideFlags(true);
        btn(c.command);
        EXPECT_EQ(rideFlags(), c.keptFromAll);
    }
}

// These are the commands that `nextbtn` issues, plus the two confirmations of the free ride
// panels, called here directly.
TEST_F(MenuFlow, StartCommandsShowTheirPanelWithoutALoadingCard) {
    struct Case {
        const char* command;
        MenuPanel shown;
        std::vector<MenuPanel> hidden;
    };
    const std::vector<MenuPanel> fromMode{kModePanel, kGaragePanel, kMainPanel};
    const std::vector<Case> cases{
        {"single", kLocationPanel, fromMode},
        {"twoway", kLocationPanel, fromMode},
        {"timetrail100", kLocationPanel, fromMode},
        {"timetrail100two", kLocationPanel, fromMode},
        {"timetrail", kFreeRideOneWayPanel, fromMode},
        {"timetrailtwo", kFreeRideTwoWayPanel, fromMode},
        {"timetrailok", kLocationPanel, {kFreeRideOneWayPanel, kModePanel, kGaragePanel, kMainPanel}},
        {"timetrailokK", kLocationPanel, {kFreeRideTwoWayPanel, kModePanel, kGaragePanel, kMainPanel}},
    };
    audioOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Everything shows except the expected panel and the loading card. Each panel checked
        // below must therefore have been switched by the command, and a loading card that appears
        // is caught.
        for (auto& p : menu().menues) p->setActive(true);
        menu().menues[c.shown]->setActive(false);
        menu().menues[kLoadingPanel]->setActive(false);
        audio().clear();
        btn(c.command);
        EXPECT_TRUE(panel(c.shown));
        for (MenuPanel h : c.hidden) EXPECT_FALSE(panel(h)) << h;
        // Nothing loads, so nothing says it does.
        EXPECT_FALSE(panel(kLoadingPanel));
        EXPECT_EQ(clicks(), 1u);
    }
}

// The two-way free ride is chosen and then abandoned with `freerride`, which leaves its flag
// behind for the next choice to deal with.
TEST_F(MenuFlow, AnEarlierTwoWayFreeRideNoLongerLeaksIntoAOneWayRide) {
    btn("freemod");
    btn("twow");
    btn("nextbtn");
    frame();
    EXPECT_TRUE(GamePlayController::timetrailtwo);
    EXPECT_TRUE(panel(kFreeRideTwoWayPanel));
    btn("freerride");
    EXPECT_TRUE(panel(kModePanel));
    EXPECT_FALSE(panel(kFreeRideTwoWayPanel));
    // Neither this command nor `onew` clears `timetrailtwo`. The `single` command does, and the
    // frame below issues it.
    btn("endelss");
    btn("onew");
    btn("nextbtn");
    frame();
    EXPECT_TRUE(GamePlayController::single);
    EXPECT_FALSE(GamePlayController::timetrailtwo);
}

// A free ride takes one step more than the other modes: its start command opens its own panel, and
// the confirmation there leads on to the locations.
TEST_F(MenuFlow, FreeRideConfirmLeadsToTheLocationPanel) {
    btn("timetrail");
    EXPECT_TRUE(panel(kFreeRideOneWayPanel));
    btn("timetrailok");
    EXPECT_TRUE(panel(kLocationPanel));
    EXPECT_FALSE(panel(kFreeRideOneWayPanel));
    EXPECT_TRUE(GamePlayController::timetrail);

    // Starts while `timetrail` is still set from the one-way ride, so the last check shows that
    // the two free rides exclude each other.
    btn("timetrailtwo");
    EXPECT_TRUE(panel(kFreeRideTwoWayPanel));
    btn("timetrailokK");
    EXPECT_TRUE(panel(kLocationPanel));
    EXPECT_FALSE(panel(kFreeRideTwoWayPanel));
    EXPECT_TRUE(GamePlayController::timetrailtwo);
    EXPECT_FALSE(GamePlayController::timetrail);
}

// ---- Locations ---------------------------------------------------------------------

TEST_F(MenuFlow, LocNextDoesNothingBeforeALocationIsChosen) {
    // The button would be disabled here, but the command is sent past it, so the command itself
    // must refuse.
    btn("locNext");
    EXPECT_FALSE(engine().scenes().loadPending());
    EXPECT_FALSE(panel(kLoadingPanel));
    // A pending load is carried out by a frame, so the ride scene is checked only after one has
    // run.
    frame();
    EXPECT_FALSE(menu().nextbutton[1]->interactable);
    EXPECT_FALSE(rideLoaded());
}

// Each location owns two neighbouring highlights, starting at the number given: `desert` lights 14
// and 15 and puts out the rest of 12 to 19. The choice is stored under the key "mode", which holds
// a location, not a way of playing.
TEST_F(MenuFlow, ChoosingALocationStoresItLightsItsPairAndEnablesLocNext) {
    const std::array<std::pair<const char*, int>, 4> cases{{{"grass", 12}, {"desert", 14}, {"snow", 16}, {"autum", 18}}};
    for (const auto& [command, pair] : cases) {
        btn(command);
        EXPECT_EQ(store().getString("mode", ""), command);
        for (int i = 12; i < 20; ++i) EXPECT_EQ(highlight(i), i == pair || i == pair + 1) << command << " " << i;
    }
    // Four locations have been chosen by now, yet the button changes only with the next frame.
    EXPECT_FALSE(menu().nextbutton[1]->interactable);
    frame();
    EXPECT_TRUE(menu().nextbutton[1]->interactable);
    // The loading card shows at once, while the scene itself changes in the next frame.
    btn("locNext");
    EXPECT_TRUE(panel(kLoadingPanel));
    frame();
    EXPECT_TRUE(rideLoaded());
}

// Neither command needs `locNext`: each asks for the ride scene itself. The police ride also fixes
// its own bike and location, overwriting the "water" stored just before.
TEST_F(MenuFlow, WaterAndPoliceRidesLoadTheRideScene) {
    btn("water");
    EXPECT_EQ(store().getString("mode", ""), "water");
    EXPECT_TRUE(panel(kLoadingPanel));
    for (MenuPanel p : {kLocationPanel, kModePanel, kGaragePanel, kMainPanel}) EXPECT_FALSE(panel(p)) << p;
    frame();
    EXPECT_TRUE(rideLoaded());

    // The ride scene has no menu in it, so the menu is loaded again before the next command.
    engine().scenes().loadNow(1);
    btn("policemode");
    EXPECT_EQ(store().getInt("carno", 0), 9);
    EXPECT_EQ(store().getString("mode", ""), "grass");
    EXPECT_TRUE(GamePlayController::single);
    EXPECT_TRUE(GamePlayController::policemode);
    frame();
    EXPECT_TRUE(rideLoaded());
}

TEST_F(MenuFlow, APoliceRideAfterALevelIsNoLongerALevel) {
    btn("3");
    btn("levelnext");
    frame();
    // Stops the test unless a level really is under way. Otherwise the checks after `policemode`
    // would pass without anything having been cleared.
    ASSERT_TRUE(GamePlayController::levelscheck);
    ASSERT_EQ(GamePlayController::randomnumber, 1);
    // Loading the menu builds new objects but does not reset the ride flags, so the level's flags
    // would reach the next ride if no command cleared them.
    engine().scenes().loadNow(1);
    btn("policemode");
    EXPECT_FALSE(GamePlayController::levelscheck);
    EXPECT_FALSE(GamePlayController::levelsmode);
    EXPECT_EQ(GamePlayController::randomnumber, 0);
    // Any other way of playing ends the police ride.
    btn("single");
    EXPECT_FALSE(GamePlayController::policemode);
}

// Cash is kept under "lastscore" and must exceed the price. With 7500 the purchase is refused and
// nothing is taken; with 7501 it goes through and leaves 1.
TEST_F(MenuFlow, LocationPurchasesNeedTheCashAndShowTheMessageWhenRefused) {
    struct Case {
        const char* command;
        int k;
        int cash;
        bool bought;
        int cashAfter;
    };
    const std::vector<Case> cases{
        {"des", 1, 7499, false, 7499},
        {"des", 1, 7500, false, 7500},  // the price itself is not enough
        {"des", 1, 7501, true, 1},
        {"sno", 2, 15001, true, 1},
        {"aut", 3, 29999, false, 29999},
        {"rai", 4, 50001, true, 1},
        {"rai", 4, 0, false, 0},
    };
    audioOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.cash));
        const std::string key = "loc" + std::to_string(c.k);
        store().setInt(key, 0);
        store().setInt("lastscore", c.cash);
        // Locations count from 1 in the stored keys and from 0 in the array, so "loc4" belongs to
        // `location_Lock[3]`.
        auto& lock = menu().location_Lock[static_cast<std::size_t>(c.k - 1)];
        // Shown again because an earlier row may have hidden it. No frame runs in the loop, so it
        // is the purchase itself that takes the lock away.
        lock->setActive(true);
        audio().clear();
        btn(c.command);
        EXPECT_EQ(store().getInt(key, 0), c.bought ? 1 : 0);
        EXPECT_EQ(store().getInt("lastscore", 0), c.cashAfter);
        EXPECT_EQ(lock->activeSelf(), !c.bought);
        EXPECT_EQ(panel(kPurchaseMessage), !c.bought);
        EXPECT_EQ(clicks(), 1u);
        // Sent after a successful purchase as well, where the message never opened and must stay
        // closed.
        btn("okay");
        EXPECT_FALSE(panel(kPurchaseMessage));
    }
}

// Unlike a purchase, this command only writes the stored values. The frame then hides the locks to
// match, and there is no click even with the sound on.
TEST_F(MenuFlow, UnlockLocationOpensAllFourQuietlyAndTheLocksGoNextFrame) {
    audioOn();
    btn("unlocklocation");
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(store().getInt("loc" + std::to_string(k), 0), 1);
    EXPECT_EQ(clicks(), 0u);
    EXPECT_TRUE(shown(menu().location_Lock[0]));
    frame();
    for (const auto& lock : menu().location_Lock) EXPECT_FALSE(lock->activeSelf());
}

// ---- Navigation and settings ------------------------------------------------------

TEST_F(MenuFlow, BackCommandsStepBackOnePanel) {
    // `shown` lists what the command must open and `hidden` what it must close. Panels in neither
    // list are not checked, apart from the loading card.
    struct Case {
        const char* command;
        std::vector<MenuPanel> shown;
        std::vector<MenuPanel> hidden;
        bool backSound;
        bool click;
    };
    // The two free ride back commands hide the same panels, including the free ride panel of the
    // other direction.
    const std::vector<MenuPanel> fromFreeRide{kFreeRideOneWayPanel, kLocationPanel, kGaragePanel, kMainPanel,
                                              kFreeRideTwoWayPanel};
    const std::vector<Case> cases{
        {"back", {kMainPanel}, {kLocationPanel, kModePanel, kGaragePanel}, true, true},
        {"backmode", {kGaragePanel}, {kLocationPanel, kModePanel, kMainPanel}, true, true},
        {"backlocation", {kModePanel}, {kLocationPanel, kGaragePanel, kMainPanel}, true, true},
        {"freerride", {kModePanel}, fromFreeRide, false, true},
        {"freerridee", {kModePanel}, fromFreeRide, false, true},
        {"levelsback", {kModePanel}, {kLevelListPanel}, true, false},
        {"camera", {kCameraViewPanel}, {kGaragePanel, kGarageControls}, true, false},
        {"cameraback", {kGaragePanel, kGarageControls}, {kCameraViewPanel}, true, false},
        {"setback", {kMainPanel}, {kSettingsPanel}, true, false},
        {"mode", {kModePanel}, {kGaragePanel, kMainPanel}, false, true},
        {"setting", {kSettingsPanel}, {}, false, true},
        {"quit", {kQuitConfirmation}, {}, false, true},
        {"no", {}, {kQuitConfirmation}, false, true},
    };
    audioOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Sets each panel to the opposite of what is expected, so none of the checks can pass on a
        // state left by the row before.
        for (auto& p : menu().menues) p->setActive(true);
        for (MenuPanel s : c.shown) menu().menues[s]->setActive(false);
        menu().menues[kLoadingPanel]->setActive(false);
        audio().clear();
        btn(c.command);
        for (MenuPanel s : c.shown) EXPECT_TRUE(panel(s)) << s;
        for (MenuPanel h : c.hidden) EXPECT_FALSE(panel(h)) << h;
        EXPECT_FALSE(panel(kLoadingPanel));
        // The two sounds are independent: `back` plays both, `levelsback` only the back sound and
        // `mode` only the click.
        EXPECT_EQ(backs(), c.backSound ? 1u : 0u);
        EXPECT_EQ(clicks(), c.click ? 1u : 0u);
    }
}

TEST_F(MenuFlow, GarageAndCameraCommandsSwitchTheCameras) {
    GamePlayController::mainmenu = true;
    store().setInt("carno", 5);
    // Switched off by hand before each command in this test, because the command before has
    // already turned it on.
    menu().camerass[0]->setActive(false);
    btn("garage");
    EXPECT_TRUE(panel(kGaragePanel));
    EXPECT_FALSE(panel(kMainPanel));
    EXPECT_FALSE(panel(kLoadingPanel));
    EXPECT_TRUE(shown(menu().camerass[0]));
    EXPECT_FALSE(GamePlayController::mainmenu);
    // The default of -7 tells a stored 0 from a missing key, so this proves that `garage` wrote
    // the 0 over the 5.
    EXPECT_EQ(store().getInt("carno", -7), 0);

    menu().camerass[0]->setActive(false);
    btn("cameraback");
    EXPECT_TRUE(shown(menu().camerass[0]));
    EXPECT_FALSE(shown(menu().camerass[1]));
    menu().camerass[0]->setActive(false);
    btn("backmode");
    EXPECT_TRUE(shown(menu().camerass[0]));
}

// One command can make two sounds, each under its own switch. Anything but "on" mutes, as the row
// of empty strings shows.
TEST_F(MenuFlow, BackSoundFollowsMusicAndClickFollowsSound) {
    struct Case {
        const char* music;
        const char* sound;
        std::size_t backs;
        std::size_t clicks;
    };
    const std::vector<Case> cases{
        {"on", "on", 1, 1}, {"on", "off", 1, 0}, {"off", "on", 0, 1}, {"off", "off", 0, 0}, {"", "", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.music) + "/" + c.sound);
        store().setString("music", c.music);
        store().setString("sound", c.sound);
        audio().clear();
        btn("back");
        EXPECT_EQ(backs(), c.backs);
        EXPECT_EQ(clicks(), c.clicks);
    }
}

TEST_F(MenuFlow, SettingsTogglesWriteTheSwitchesAndTheIndicators) {
    frame();
    engine::AudioSource& music = *menu().policecar;
    // The switches start on, so going off first makes each of the two commands change something.
    btn("soundoff");
    EXPECT_EQ(store().getString("sound", ""), "off");
    EXPECT_FALSE(panel(kSoundOnIndicator));
    btn("soundon");
    EXPECT_EQ(store().getString("sound", ""), "on");
    EXPECT_TRUE(panel(kSoundOnIndicator));

    // Remembered beforehand, because the switch is meant to change only whether the music starts
    // by itself, not whether it is playing now.
    const bool wasPlaying = music.isPlaying();
    btn("musicoff");
    EXPECT_EQ(store().getString("music", ""), "off");
    EXPECT_FALSE(panel(kMusicOnIndicator) || panel(kMusicPlayingIndicator));
    EXPECT_FALSE(music.playOnAwake);
    EXPECT_EQ(music.isPlaying(), wasPlaying);  // a playing source keeps playing
    // The menu refreshes the indicators each frame from the stored switches, so they have to stay
    // off after one.
    frame();
    EXPECT_FALSE(panel(kMusicOnIndicator) || panel(kMusicPlayingIndicator));
    btn("musicon");
    EXPECT_TRUE(panel(kMusicOnIndicator) && panel(kMusicPlayingIndicator));
    EXPECT_TRUE(music.playOnAwake);
}

// Only "on" and "off" are acted on. With any other value the indicators keep the state they had.
TEST_F(MenuFlow, PerFrameAudioDisplayIgnoresUnknownSwitchValues) {
    frame();  // the start-up writes "on"
    store().setString("music", "loud");
    store().setString("sound", "loud");
    // Hidden by hand, so an unknown value that was taken for "on" would show up as the indicator
    // coming back.
    menu().menues[kSoundOnIndicator]->setActive(false);
    menu().menues[kMusicOnIndicator]->setActive(false);
    frame();
    EXPECT_FALSE(panel(kSoundOnIndicator));
    EXPECT_FALSE(panel(kMusicOnIndicator));
    store().setString("music", "off");
    menu().menues[kMusicOnIndicator]->setActive(true);
    frame();
    EXPECT_FALSE(panel(kMusicOnIndicator));
    EXPECT_FALSE(menu().policecar->playOnAwake);
}

TEST_F(MenuFlow, QuitAndStorePagesGoToTheDevice) {
    // The device records the quit instead of ending the test program.
    btn("yes");
    EXPECT_EQ(device().calls().quits, 1);
    btn("more");
    btn("rate");
    // A build without store pages (the default) opens nothing; the menu hides those buttons.
    const bool configured = !std::string_view(LANESPLIT_MORE_URL).empty() && !std::string_view(LANESPLIT_RATE_URL).empty();
    if (!configured) {
        EXPECT_TRUE(device().calls().urls.empty());
        return;
    }
    ASSERT_EQ(device().calls().urls.size(), 2u);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the address begins with the prefix.
    EXPECT_EQ(device().calls().urls[0].rfind("https://", 0), 0u);
    EXPECT_EQ(device().calls().urls[1].rfind("https://", 0), 0u);
    EXPECT_NE(device().calls().urls[0], device().calls().urls[1]);
}

// The other tests call btn() directly. This one takes the path of a real press, where the button
// hands its command string to the target it is bound to.
TEST_F(MenuFlow, AButtonBoundToTheMenuRunsItsCommand) {
    engine::Button& b = scene().createObject("settings button").addComponent<engine::Button>();
    b.command = "setting";
    b.target = menu();
    b.click();
    EXPECT_TRUE(panel(kSettingsPanel));
}

}  // namespace
