/*
 * Builds the real menu and splash scenes on headless services and works them as a player would,
 * with fingers, keys and the wheel, then reads the outcome from the menu's fields, the ride
 * session, the input service and the settings store. SetUp registers the services and scenes,
 * openMenu loads the menu, and click or press sends a touch through the UI's own hit test. The
 * ride scene is an empty stub, so starting a ride shows as a change of the active scene's name.
 * The in-memory store lives as long as the fixture, which lets a second openMenu stand for a later
 * visit with saved settings.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/menu_input_settings.hpp"
#include "content/palette.hpp"
#include "content/menu_style.hpp"
#include "content/menu_store_banner.hpp"
#include "content/store_pages.hpp"
#include "content/ride_tuning.hpp"
#include "content/scenes.hpp"
#include "content/sound_bank.hpp"
#include "frontend/mainmenu.hpp"
#include "frontend/purchase_panel.hpp"
#include "frontend/reset_progress_panel.hpp"
#include "frontend/menu_flow.hpp"
#include "testing/limited_device.hpp"
#include "frontend/menu_tables.hpp"
#include "frontend/pop_up.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/render/visibility.hpp"
#include "platform/ui/ui_system.hpp"
#include "ride/game_play_controller.hpp"
#include "ride/session_state.hpp"
#include "save/save_keys.hpp"
#include "testing/engine_fixture.hpp"
#include "save/save_keys.hpp"
#include "platform/ui/button_focus.hpp"

namespace {

using Ride = game::GamePlayController;

constexpr int kSplashTestIndex = 3;  // 0 is the fixture's own empty scene

// The session is global and would carry the mode and level picked by one test into the next.
void resetRunState() { game::rideSession = {}; }

// The walk starts at the parent, so a scroll view does not count as being inside itself. Buttons
// in a list may lie off the screen until they are scrolled to, and the screen-edge check leaves
// them out.
bool underScrollView(const engine::GameObject& o) {
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) {
        if (p->getComponent<engine::ScrollRect>()) return true;
    }
    return false;
}

class MenuSceneTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    void SetUp() override {
        resetRunState();
        // The headless set of services (test_content does not link the headless backend library).
        engine().addSystem<engine::Input>();
        engine().addSystem<engine::VisibilityPass>();
        engine().addSystem<engine::RenderSettings>();
        engine().addSystem<engine::AudioSystem>();
        engine().addSystem<engine::Device>(engine());
        engine().addSystem<engine::AdService>();
        ui = &engine().addSystem<engine::UiSystem>(engine());
        // The store has to be in place before a menu is opened, since the menu takes its saved
        // values from it.
        engine().services().provide<engine::SettingsStore>(store);
        engine().scenes().add(content::kMenuIndex, "menu", content::buildMenuScene);
        engine().scenes().add(content::kRideIndex, "gameplay", [](engine::Scene&) {});
        engine().scenes().add(kSplashTestIndex, "splash", content::buildSplashScene);
    }
    // The store is a member: nothing of the scene may outlive it.
    void TearDown() override { engine().scenes().unload(); }

    // Loading is immediate, and the two frames let the new scene run before a test looks at it.
    // Calling this again builds a new menu: references taken from the earlier one must be fetched
    // again.
    void openMenu() {
        engine().scenes().loadNow(content::kMenuIndex);
        frames(2);
    }
    std::string sceneName() { return engine().scenes().active()->name(); }
    engine::Input& input() { return engine().services().get<engine::Input>(); }
    game::mainmenu& menu() { return *scene().find("MainMenu")->getComponent<game::mainmenu>(); }
    // By name, shown or hidden.
    engine::GameObject* object(std::string_view name) {
        // If a name is used more than once, the first object in the scene's list is returned.
        for (const auto& o : scene().objects()) {
            if (o->name() == name) return o.get();
        }
        return nullptr;
    }
    // Throws instead of returning null, so a renamed object ends the test with its name in the
    // message rather than with a crash. The component has to sit on the first object of that name.
    template <class T>
    T& named(const char* name) {
        engine::GameObject* o = object(name);
        if (!o || !o->getComponent<T>()) throw std::runtime_error(std::string("no such object: ") + name);
        return *o->getComponent<T>();
    }

    // A finger press and release at the button's centre, then one frame.
    void press(engine::Button& button) {
        const engine::Vec2 centre = button.gameObject().getComponent<engine::RectTransform>()->rect().center();
        // A covered or scrolled-away button fails here, as it would for a finger. A failed ASSERT
        // leaves just this helper, so the calling test carries on with its next line.
        ASSERT_EQ(ui->hitTest(centre), &button.gameObject()) << "something covers \"" << button.command << "\"";
        // Layout coordinates and screen positions differ, and the input service takes the latter.
        // Down and Up both arrive before the one frame that handles them.
        const engine::Vec2 at = ui->toScreen(centre);
        input().pointer(0, engine::PointerPhase::Down, at);
        input().pointer(0, engine::PointerPhase::Up, at);
        frames(1);
    }
    // The command is the text a button sends, not its object name. Hidden buttons are not found,
    // so a click also proves that the right panel is open.
    void click(std::string_view command) {
        engine::Button* button = ui->findButton(command);
        ASSERT_NE(button, nullptr) << "no active button for \"" << command << "\"";
        press(*button);
    }

    engine::SettingsStore store = engine::SettingsStore::inMemory();
    engine::UiSystem* ui = nullptr;
};

TEST_F(MenuSceneTest, EveryFieldIsFilledAndEveryCommandHasAReachableButton) {
    openMenu();
    EXPECT_EQ(programmingErrors(), 0);
    game::mainmenu& m = menu();

    for (std::size_t i = 0; i < m.menues.size(); ++i) {
        if (i == 5) continue;  // not used by the menu
        EXPECT_TRUE(m.menues[i].get()) << "menues " << i;
    }
    // An empty list passes this check, which is why the garage lists are measured separately
    // below.
    const auto allSet = [](const auto& refs, const char* field) {
        for (std::size_t i = 0; i < refs.size(); ++i) EXPECT_TRUE(refs[i].get()) << field << " " << i;
    };
    allSet(m.modepressed, "modepressed");
    allSet(m.modeupdown, "modeupdown");
    allSet(m.location_Lock, "location_Lock");
    allSet(m.camerass, "camerass");
    allSet(m.levelglow, "levelglow");
    allSet(m.nextbutton, "nextbutton");
    allSet(m.Game_levels, "Game_levels");
    allSet(m.hints_level, "hints_level");
    allSet(m.objective, "objective");
    for (const auto* slots : {&m.BIKEMeshObjs, &m.bike_info, &m.bike_dots, &m.car_lock, &m.car_locimg, &m.playbtns}) {
        // One slot per bike in each of the garage lists.
        EXPECT_EQ(slots->size(), 8u);
        allSet(*slots, "garage slot");
    }
    allSet(m.playbtn, "playbtn");
    for (const auto* label : {&m.densitytext, &m.totalscore, &m.oneway, &m.twoway, &m.timetrial, &m.freemode,
                              &m.policemode}) {
        EXPECT_TRUE(label->get());
    }
    EXPECT_TRUE(m.sounds[0] && m.sounds[1]);
    // The menu's looping music plays from the source in this field, which must exist before its
    // clip is read.
    ASSERT_TRUE(m.policecar.get());
    EXPECT_EQ(m.policecar->clip, content::SoundBank::get().music);
    EXPECT_TRUE(m.policecar->loop);

    // Every button, shown or not: big enough for a thumb, on the screen, aimed at a handler.
    std::map<std::string, const engine::Button*> byCommand;
    for (const auto& o : scene().objects()) {
        for (const engine::Button* b : o->getComponents<engine::Button>()) {
            // With two buttons for one command the first one found is kept. The later one still
            // has its size, place and target checked in this loop, but not which object it is
            // aimed at.
            byCommand.emplace(b->command, b);
            const engine::Rect r = o->getComponent<engine::RectTransform>()->rect();
            EXPECT_GE(r.size().x, 90.0f) << o->name();
            EXPECT_GE(r.size().y, 90.0f) << o->name();
            if (!underScrollView(*o)) {
                EXPECT_TRUE(r.min.x >= 0.0f && r.min.y >= 0.0f && r.max.x <= 1280.0f && r.max.y <= 720.0f)
                    << o->name() << " leaves the screen";
            }
            EXPECT_TRUE(b->target.get()) << o->name();
        }
    }
    // These are matched letter for letter with what the buttons send, so the spelling here has to
    // follow the scene and the menu's handler.
    std::vector<std::string> needed = {
        "garage", "mode", "back", "backmode", "backlocation", "level", "endelss", "timetri", "freemod", "onew",
        "twow", "nextbtn", "timetrailok", "timetrailokK", "freerride", "freerridee", "grass", "desert", "snow",
        "autum", "water", "locNext", "levelsback", "levelnext", "camera", "cameraback",
        "setting", "setback", "soundon", "soundoff", "musicon", "musicoff", "okay", "quit", "no", "yes",
        "policemode", "showNextBIKE", "showPreviousBIKE", "rideagain"};
    // The store pages' buttons exist only in a build that has the pages.
    if (content::hasMorePage()) needed.push_back("more");
    if (content::hasRatePage()) needed.push_back("rate");
    if (!content::hasMorePage()) {
        EXPECT_EQ(byCommand.count("more"), 0u) << "a MORE button with no page to open";
    }
    if (!content::hasRatePage()) {
        EXPECT_EQ(byCommand.count("rate"), 0u) << "a RATE button with no page to open";
    }
    EXPECT_EQ(byCommand.count("ShowInterstitial"), 0u) << "an advert button with no advert provider";
    // A level's button sends its bare number, from 1 to 15.
    for (int n = 1; n <= 15; ++n) needed.push_back(std::to_string(n));
    for (const std::string& command : needed) {
        auto it = byCommand.find(command);
        ASSERT_NE(it, byCommand.end()) << "no button sends \"" << command << "\"";
        EXPECT_EQ(it->second->target.get(), &m) << command;
    }
    // Every BUY asks first: the purchases reach the menu through the question.
    const auto& purchases = *scene().find("Purchases")->getComponent<game::PurchasePanel>();
    // The panel asks the question and needs the menu to hand a confirmed purchase to. A buy button
    // aimed straight at the menu would skip the question.
    EXPECT_EQ(purchases.menu.get(), &m);
    std::vector<std::string> bought = {"des", "sno", "aut", "rai", "buyyes", "buyno"};
    // The numbering starts at 2 because the first bike is free.
    for (int s = 2; s <= 8; ++s) bought.push_back("Car" + std::to_string(s));
    for (const std::string& command : bought) {
        auto it = byCommand.find(command);
        ASSERT_NE(it, byCommand.end()) << "no button sends \"" << command << "\"";
        EXPECT_EQ(it->second->target.get(), &purchases) << command;
    }

    // Objects the components look up by name.
    for (const char* name : {"oneway", "twoway"}) {
        engine::GameObject* o = object(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_NE(o->getComponent<engine::Animation>(), nullptr) << name;
    }
    engine::GameObject* pivot = scene().find("Camera Rotation Point");
    ASSERT_NE(pivot, nullptr);
    EXPECT_NE(pivot->getComponentInChildren<engine::Camera>(), nullptr);
    // The slider the tests find by name must be the very one the menu reads.
    EXPECT_EQ(&named<engine::Slider>("density"), m.trafficdensity.get());
}

TEST_F(MenuSceneTest, ClicksThroughGarageModeAndLocationIntoAnEndlessOneWayRide) {
    openMenu();
    auto* recorder = engine().services().get<engine::AudioSystem>().recorder();
    ASSERT_NE(recorder, nullptr);
    // Drops whatever was heard while the menu opened, so the count at the end belongs to the
    // clicks.
    recorder->clear();

    click("garage");
    click("mode");  // the free bike's ride button
    click("endelss");
    // Pressed by object name, unlike the others, which are found by the command they send.
    press(named<engine::Button>("oneway"));
    click("nextbtn");
    EXPECT_TRUE(menu().menues[game::menu::kLocationPanel]->activeSelf())
        << "the location panel follows endless one-way";
    click("grass");
    click("locNext");

    EXPECT_EQ(sceneName(), "gameplay");
    EXPECT_TRUE(Ride::single);
    EXPECT_FALSE(Ride::twoway || Ride::timetrail || Ride::timetrail100 || Ride::levelsmode);
    EXPECT_EQ(store.getString("mode", ""), "grass");
    // The fallback of -1 tells a stored 0, the first bike, from a key that was never written.
    EXPECT_EQ(store.getInt("carno", -1), 0);
    EXPECT_GE(recorder->count(content::SoundBank::get().click->name), 6u);
    EXPECT_EQ(programmingErrors(), 0);
}

TEST_F(MenuSceneTest, LevelListSwipesAPageAndALevelOnItStarts) {
    // A level is opened by the entry of the one before it.
    store.setInt("level5", 1);  // level 6 is open
    openMenu();
    click("garage");
    click("mode");
    click("level");
    click("nextbtn");
    ASSERT_TRUE(menu().menues[game::menu::kLevelListPanel]->activeSelf());
    engine::Button& six = named<engine::Button>("Level 6");
    const auto sixCentre = [&] { return six.gameObject().getComponent<engine::RectTransform>()->rect().center(); };
    EXPECT_NE(ui->hitTest(sixCentre()), &six.gameObject()) << "page 2 starts out of view";

    // A finger drag of most of a page to the left, released there: the list settles on page 2.
    auto& scroll = named<engine::ScrollRect>("Level Scroll");
    const engine::Rect view = *scroll.viewRect();
    // The drag starts 60 inside the right edge and goes 900 to the left in nine moves. Each move
    // gets its own frame, so the list sees a finger travelling and not a single jump.
    engine::Vec2 at{view.max.x - 60.0f, view.center().y};
    input().pointer(0, engine::PointerPhase::Down, ui->toScreen(at));
    frames(1);
    for (int step = 0; step < 9; ++step) {
        at.x -= 100.0f;
        input().pointer(0, engine::PointerPhase::Move, ui->toScreen(at));
        frames(1);
    }
    input().pointer(0, engine::PointerPhase::Up, ui->toScreen(at));
    // Time for the list to glide to the nearest page. The three pages lie at 0, 0.5 and 1, so page
    // 2 is 0.5.
    seconds(2.0);
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 0.5f, 0.01f);

    // This click works only now: before the swipe the hit test did not reach the button.
    click("6");
    EXPECT_EQ(menu().objective[0]->text(), "OverTake 20 Cars");
    click("levelnext");
    EXPECT_EQ(sceneName(), "gameplay");
    EXPECT_TRUE(Ride::levelsmode);
    EXPECT_EQ(Ride::levelnum, 6);
    EXPECT_EQ(Ride::leveltime, 90);
    EXPECT_EQ(store.getString("mode", ""), "grass");
}

TEST_F(MenuSceneTest, GarageShowsOneBikeAtATimeAndABoughtBikeUnlocks) {
    // One more than the second bike costs, so the purchase leaves exactly 1.
    store.setInt("lastscore", 5001);
    openMenu();
    game::mainmenu& m = menu();
    click("garage");
    click("showNextBIKE");
    EXPECT_FALSE(m.BIKEMeshObjs[0]->activeSelf());
    EXPECT_TRUE(m.BIKEMeshObjs[1]->activeSelf());
    EXPECT_TRUE(m.car_lock[1]->activeSelf());
    EXPECT_FALSE(m.playbtn[1]->interactable);

    // This opens the question and must not touch the store; buyyes then pays and unlocks. Slot 1
    // in the lists is the bike sold as Car2, as slots count from 0.
    click("Car2");
    EXPECT_EQ(store.getInt("Car2", 0), 0) << "bought before the question was answered";
    click("buyyes");
    frames(1);
    EXPECT_FALSE(m.car_lock[1]->activeSelf());
    EXPECT_FALSE(m.car_locimg[1]->activeSelf());
    EXPECT_TRUE(m.playbtn[1]->interactable);
    EXPECT_EQ(m.totalscore->text(), "1");
}

TEST_F(MenuSceneTest, EachDearerBikeIsBetterAtSomethingAndItsCardShowsItInThreeBars) {
    // Better than the bike before it at one thing at least, and no worse at any.
    using content::ride_tuning::bikeStats;
    using content::ride_tuning::BikeStats;
    using content::ride_tuning::kBikes;
    // Pointers to members, in the same order as the bar names below, so index k means the same
    // quality in both lists.
    constexpr std::array<float BikeStats::*, 3> kStats{&BikeStats::topSpeed, &BikeStats::acceleration,
                                                       &BikeStats::handling};
    constexpr std::array<const char*, 3> kBars{"Speed", "Acceleration", "Handling"};
    openMenu();
    game::mainmenu& m = menu();
    ASSERT_EQ(m.bike_info.size(), 8u);
    // Rows are bikes, columns the three qualities. All bars are read first because the comparison
    // below needs pairs of bikes.
    std::array<std::array<float, 3>, 8> fill{};
    for (std::size_t s = 0; s < 8; ++s) {
        for (std::size_t k = 0; k < kBars.size(); ++k) {
            engine::GameObject* bar = m.bike_info[s]->child(std::string(kBars[k]) + " Bar");
            ASSERT_NE(bar, nullptr) << "bike " << s << " " << kBars[k];
            engine::GameObject* inside = bar->child(std::string(kBars[k]) + " Fill");
            ASSERT_NE(inside, nullptr);
            fill[s][k] = inside->getComponent<engine::Image>()->fillAmount();
            // Even the weakest bike shows a quarter of a bar.
            EXPECT_GE(fill[s][k], 0.25f);
            EXPECT_LE(fill[s][k], 1.0f);
        }
    }
    for (std::size_t t = 1; t < 8; ++t) {
        if (t >= 2) {
            // The price table leaves out the free bike 0, so bike t is found at t - 1. The
            // comparison starts at bike 2, the first with a priced bike before it.
            EXPECT_GT(game::menu::kBikePrices[t - 1].price, game::menu::kBikePrices[t - 2].price);
        }
        const BikeStats dear = bikeStats(kBikes[t]);
        for (std::size_t s = 0; s < t; ++s) {
            SCOPED_TRACE("bike " + std::to_string(t) + " against bike " + std::to_string(s));
            const BikeStats cheap = bikeStats(kBikes[s]);
            bool better = false;
            for (std::size_t k = 0; k < kStats.size(); ++k) {
                better = better || dear.*kStats[k] > cheap.*kStats[k];
                // Being no worse is checked against the direct neighbour alone; from there it
                // follows for all cheaper bikes. Being better at something is checked against each
                // of them.
                if (s + 1 == t) {
                    EXPECT_GE(dear.*kStats[k], cheap.*kStats[k]) << kBars[k];
                }
                // The bars rank the bikes as their values do.
                EXPECT_EQ(fill[t][k] > fill[s][k], dear.*kStats[k] > cheap.*kStats[k]) << kBars[k];
                // Together with the line above this also demands equal bars for equal values.
                EXPECT_EQ(fill[t][k] < fill[s][k], dear.*kStats[k] < cheap.*kStats[k]) << kBars[k];
            }
            EXPECT_TRUE(better);
        }
    }
}

TEST_F(MenuSceneTest, SettingsReachTheRideAndTheInputServiceAndComeBack) {
    // A phone that has answered how to steer: tilt can be calibrated.
    input().setHasAccelerometer(true);
    store.setString(save::steering, content::kSteerByTilt);
    openMenu();
    click("setting");
    // The fraction is kept for the ride, while the label cuts it off and shows 45%.
    named<engine::Slider>("density").setValue(45.9f);
    named<engine::Slider>("sensitivity").setValue(2.0f);
    frames(1);
    EXPECT_FLOAT_EQ(Ride::trafficdensity, 45.9f);
    EXPECT_EQ(menu().densitytext->text(), "45%");
    EXPECT_FLOAT_EQ(input().sensitivity, 2.0f);
    // The store keeps whole numbers, so sensitivity and calibration are saved in thousandths: 2.0
    // becomes 2000 and an offset of 0.3 becomes 300.
    EXPECT_EQ(store.getInt(save::tiltSensitivity, 0), 2000);

    // Calibrating takes the way the phone is held now as straight ahead: the offset becomes 0.3,
    // and the same pose then reads as 0.
    input().setAcceleration({0.3f, 0.0f, -0.95f});
    click("calibrate");
    EXPECT_FLOAT_EQ(input().calibrationOffset, 0.3f);
    EXPECT_EQ(store.getInt(save::tiltCalibration, 0), 300);
    EXPECT_NEAR(input().acceleration().x, 0.0f, 1e-6f);

    // A later menu start puts the saved values back into a reset service.
    input().sensitivity = 1.0f;
    input().calibrationOffset = 0.0f;
    openMenu();
    EXPECT_FLOAT_EQ(input().sensitivity, 2.0f);
    EXPECT_FLOAT_EQ(input().calibrationOffset, 0.3f);
    EXPECT_FLOAT_EQ(named<engine::Slider>("sensitivity").value(), 2.0f);
}

// A reset of progress keeps the player's settings, and only them.
TEST_F(MenuSceneTest, AResetOfProgressKeepsTheSoundDensityRenderScaleSteeringAndGhostSettings) {
    openMenu();
    // The lists are compared as a whole, so a missing, extra or reordered key fails. A new setting
    // that should survive a reset belongs both here and in the panel's list.
    const std::vector<std::string> expected{"music", "sound", "platform.density", "platform.renderscale",
                                            "platform.tiltSensitivity", "platform.tiltCalibration",
                                            "platform.steering", "platform.ghost"};
    EXPECT_EQ(named<game::ResetProgressPanel>("Reset Progress").keep, expected);
}

// A stored -9000 means a calibration of -9 and is held at the lowest allowed tilt, while 120 lies
// in range and comes through as 0.12.
TEST_F(MenuSceneTest, SavedSteeringOutOfRangeIsHeldToIt) {
    struct Case {
        int sensitivity, calibration;
        float expectSensitivity, expectCalibration;
    };
    for (const Case& c : {Case{0, -9000, content::kMinTiltSensitivity, -engine::Input::kMaxTilt},
                          Case{-500, 9000, content::kMinTiltSensitivity, engine::Input::kMaxTilt},
                          Case{99000, 120, content::kMaxTiltSensitivity, 0.12f}}) {
        // Written straight to the store, past the slider and its own range, so the limit has to be
        // applied when the menu loads the values.
        store.setInt(save::tiltSensitivity, c.sensitivity);
        store.setInt(save::tiltCalibration, c.calibration);
        openMenu();
        EXPECT_FLOAT_EQ(input().sensitivity, c.expectSensitivity) << c.sensitivity;
        EXPECT_FLOAT_EQ(input().calibrationOffset, c.expectCalibration) << c.calibration;
    }
}

// The click runs a single frame, so the music has to stop or start within that frame and not at
// the next visit to the menu.
TEST_F(MenuSceneTest, MusicSwitchIsHeardAtOnce) {
    openMenu();
    engine::AudioSource& music = named<engine::AudioSource>("Menu Music");
    EXPECT_TRUE(music.isPlaying());
    click("setting");
    click("musicoff");
    EXPECT_FALSE(music.isPlaying());
    click("musicon");
    EXPECT_TRUE(music.isPlaying());
}

// The GHOST switch: on until it is switched off (a missing key reads on), kept in the
// store, shown again at the next menu start, and worked by the keys as by a finger.
TEST_F(MenuSceneTest, TheGhostSwitchStoresItsChoiceAndShowsIt) {
    openMenu();
    click("setting");
    // The pair holds the ON mark first and the OFF mark second; exactly one of them should be
    // showing.
    const auto shown = [this] {
        return std::pair{object("Ghost On")->activeSelf(), object("Ghost Off")->activeSelf()};
    };
    EXPECT_EQ(shown(), std::pair(true, false));
    click("ghostoff");
    // The fallback of -1 keeps a stored 0 apart from a choice that was never saved.
    EXPECT_EQ(store.getInt(save::ghost, -1), 0);
    EXPECT_EQ(shown(), std::pair(false, true));
    openMenu();
    click("setting");
    frames(1);  // the OFF mark follows in the frame after the panel opens
    EXPECT_EQ(shown(), std::pair(false, true));

    // The first key shows the focus on DONE; back through the buttons to OFF, left to
    // ON, and Return presses it. The arrows go between it and the row above.
    auto& focus = named<engine::ButtonFocus>("Focus Canvas");
    // The key is held for one frame and released for another, so repeated presses count as
    // separate ones. Shift goes down before the key and comes up after it, which makes Tab step
    // backwards.
    const auto key = [this](const char* name, bool shift = false) {
        if (shift) input().keyDown("left shift");
        input().keyDown(name);
        frames(1);
        input().keyUp(name);
        if (shift) input().keyUp("left shift");
        frames(1);
    };
    // Gives the command of the focused button, or "none", so a failed check names where the focus
    // went instead of reading through null.
    const auto focused = [&focus] { return focus.focused() ? focus.focused()->command : "none"; };
    key("left");
    ASSERT_EQ(focused(), "setback");
    key("tab", true);
    ASSERT_EQ(focused(), "resetprogress");
    key("tab", true);
    ASSERT_EQ(focused(), "ghostoff");
    key("left");
    ASSERT_EQ(focused(), "ghoston");
    key("return");
    EXPECT_EQ(store.getInt(save::ghost, -1), 1);
    key("up");
    EXPECT_EQ(focused(), "steertilt");
    key("down");
    EXPECT_EQ(focused(), "ghoston");
    EXPECT_EQ(shown(), std::pair(true, false));
}

// The best-score card offers one kept ride at a time on buttons of full touch size,
// below its rows; the arrows go through the kept rides, lighting the chosen row.
TEST_F(MenuSceneTest, TheBestScoreCardOffersEachKeptRideOnTouchSizedButtons) {
    const std::vector<std::uint8_t> ride(64, 1);
    ASSERT_TRUE(store.keepRide("oneway", 10, ride));
    ASSERT_TRUE(store.keepRide("timetrial", 20, ride));
    openMenu();
    // A ride counts as offered when both its watch and its save button are active.
    const auto offered = [this](const char* key) {
        return ui->findButton(std::string("watch:") + key) != nullptr &&
               ui->findButton(std::string("savereplay:") + key) != nullptr;
    };
    ASSERT_TRUE(offered("oneway"));
    EXPECT_FALSE(offered("timetrial"));
    // Starts far above any row and sinks to the lowest bottom edge among the captions. With y
    // growing upwards, a button lies below the rows when its top edge is under this value.
    float lowestRow = 1e9f;
    for (const auto& o : scene().objects()) {
        if (o->name() == "Best Caption") lowestRow = std::min(lowestRow, o->getComponent<engine::RectTransform>()->rect().min.y);
    }
    for (const char* command : {"watch:oneway", "savereplay:oneway", "watchnext", "watchprev"}) {
        const engine::Rect r = ui->findButton(command)->gameObject().getComponent<engine::RectTransform>()->rect();
        EXPECT_GE(r.max.x - r.min.x, content::ui::kMinTouch) << command;
        EXPECT_GE(r.max.y - r.min.y, content::ui::kMinTouch) << command;
        EXPECT_LT(r.max.y, lowestRow) << command << " lies over a row";
    }
    // A caption is picked by its text, as all rows share one object name. An unknown text gives
    // false, the same as a row that is not lit.
    const auto lit = [this](const char* name) {
        for (const auto& o : scene().objects()) {
            const auto* t = o->name() == "Best Caption" ? o->getComponent<engine::Text>() : nullptr;
            if (t && t->text() == name) return t->color == content::palette::accent;
        }
        return false;
    };
    EXPECT_TRUE(lit("ONE-WAY"));
    click("watchnext");
    EXPECT_TRUE(offered("timetrial"));
    EXPECT_FALSE(offered("oneway"));
    EXPECT_TRUE(lit("TIME TRIAL"));
    EXPECT_FALSE(lit("ONE-WAY"));
    // With two kept rides the second step forward wraps to the first, and the step back from there
    // wraps to the last.
    click("watchnext");
    EXPECT_TRUE(offered("oneway")) << "round again";
    click("watchprev");
    EXPECT_TRUE(offered("timetrial"));

    // One kept ride: nothing to go through.
    store.resetProgress();
    // The new ride is kept after the reset, so it is the single one the reopened menu finds.
    ASSERT_TRUE(store.keepRide("twoway", 5, ride));
    openMenu();
    EXPECT_TRUE(offered("twoway"));
    EXPECT_EQ(ui->findButton("watchnext"), nullptr);
    EXPECT_EQ(ui->findButton("watchprev"), nullptr);
}

using SplashSceneTest = MenuSceneTest;

TEST_F(SplashSceneTest, ShowsTheTitleAndOpensTheMenuAfterThreeSeconds) {
    engine().scenes().loadNow("splash");
    frames(1);
    EXPECT_EQ(named<engine::Text>("Title").text(), "lanesplit");
    // Just under three seconds the splash must still be there; the next 0.2 s carries the time
    // past three. Checking both sides catches a change that comes too early as well as one too
    // late.
    seconds(2.9);
    EXPECT_EQ(sceneName(), "splash");
    seconds(0.2);
    EXPECT_EQ(sceneName(), "menu");
    EXPECT_EQ(programmingErrors(), 0);
}

}  // namespace

namespace {

TEST_F(MenuSceneTest, TheWheelAndTheArrowsPageTheLevelList) {
    openMenu();
    for (const char* command : {"garage", "mode", "level", "nextbtn"}) click(command);
    // Lets the newly opened list come to rest, so the first reading is page 1.
    seconds(1.5);
    auto& scroll = named<engine::ScrollRect>("Level Scroll");
    // The position runs from 0 to 1 across three pages, so page 2 sits at 0.5.
    const auto page = [&scroll] { return scroll.horizontalNormalizedPosition(); };
    // The pages are 0.5 apart; a second of the glide leaves a few hundredths to go.
    constexpr float kGlideLeft = 0.05f;
    ASSERT_NEAR(page(), 0.0f, kGlideLeft);
    input().scroll(-1.0f);  // one notch towards the player: the next page
    seconds(1.0);
    EXPECT_NEAR(page(), 0.5f, kGlideLeft);
    click("levelpagenext");
    seconds(1.0);
    EXPECT_NEAR(page(), 1.0f, kGlideLeft);
    click("levelpagenext");  // already on the last page
    seconds(1.0);
    EXPECT_NEAR(page(), 1.0f, kGlideLeft);
    input().scroll(0.4f);  // part of a notch on a fine wheel turns nothing yet
    seconds(0.5);
    EXPECT_NEAR(page(), 1.0f, kGlideLeft);
    // Parts of a notch are added up: 0.4 and 0.6 make one whole turn. Its sign is opposite to the
    // first turn, so the list goes back from page 3 to page 2.
    input().scroll(0.6f);
    seconds(1.0);
    EXPECT_NEAR(page(), 0.5f, kGlideLeft);
    click("levelpageprev");
    seconds(1.0);
    EXPECT_NEAR(page(), 0.0f, kGlideLeft);
}

TEST_F(MenuSceneTest, TheStoreBannerShowsStartUpMessagesThenTheStoresProblem) {
    // The messages are static and must be set before the menu opens, as that visit is the one that
    // shows them.
    content::StoreBanner::openMessages = {"Your saved progress was damaged and the last good backup was restored."};
    openMenu();
    engine::GameObject* strip = object("Store Banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->activeInHierarchy());
    EXPECT_NE(named<engine::Text>("Store Message").text().find("backup was restored"), std::string::npos);
    click("storeok");
    frames(1);
    EXPECT_FALSE(strip->activeInHierarchy()) << "an in-memory store has no problem to show";
    // Shown once a run: the next menu visit keeps it away.
    openMenu();
    EXPECT_FALSE(object("Store Banner")->activeInHierarchy());
    // Static state again: left in place, the message could appear in another test's menu.
    content::StoreBanner::openMessages.clear();
    // A word moves to the next line when it would pass the width of 9: "one two" is 7 long and
    // "three" would make it 13, while "three four" is 10, one too many.
    EXPECT_EQ(content::StoreBanner::wrap("one two three four", 9), "one two\nthree\nfour");
}

TEST_F(MenuSceneTest, QuitIsShownOnlyWhereTheGameCanQuit) {
    openMenu();
    ASSERT_NE(ui->findButton("quit"), nullptr);
    // The old menu is taken down before the device changes, and the next openMenu builds one that
    // meets the new device from the start.
    engine().scenes().unload();

    engine().services().get<engine::Device>().setBackend(std::make_unique<testing_support::LimitedDevice>(testing_support::LimitedDevice::Can{.quit = false}));
    openMenu();
    EXPECT_EQ(ui->findButton("quit"), nullptr);
    // The button is still part of the scene but switched off, which is why the search for active
    // buttons above finds nothing.
    ASSERT_NE(object("Quit"), nullptr);
    EXPECT_FALSE(object("Quit")->activeSelf());
    // Another button is still found, so the missing one is not the result of a menu that failed to
    // open.
    EXPECT_NE(ui->findButton("setting"), nullptr);
}

}  // namespace
