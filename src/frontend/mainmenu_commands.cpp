// The menu's panel flow: ways of playing and road directions, the commands that
// start a ride, locations and their purchases, navigation and settings.

#include <array>
#include <string>

#include "frontend/mainmenu.hpp"
#include "frontend/menu_tables.hpp"
#include "platform/core/scene_manager.hpp"
#include "platform/device/device.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "ride/ride_state.hpp"
#include "save/save_keys.hpp"

#ifndef LANESPLIT_MORE_URL
#define LANESPLIT_MORE_URL ""
#endif
#ifndef LANESPLIT_RATE_URL
#define LANESPLIT_RATE_URL ""
#endif

namespace game {
namespace {

using Ride = GamePlayControllerState;
using namespace menu;

constexpr int kNone = -1;

// The mode panel's four ways of playing; each lights its own highlight pair.
struct ModeRow {
    std::string_view command;
    int mode;  // 0 levels, 1 endless, 2 time trial, 3 free ride; highlight pair 2 × mode
    bool modeup;
    std::uint32_t cleared;
};

constexpr std::uint32_t kModeClears = kSingle | kTwoway | kTimetrail | kTimetrail100 | kPolicemode;
constexpr std::uint32_t kRideClears = kModeClears | kTimetrail100two | kLevelscheck;

constexpr std::array<ModeRow, 4> kModes{{
    {"level", 0, false, kModeClears},
    {"endelss", 1, true, kRideClears},
    {"timetri", 2, true, kRideClears},
    {"freemod", 3, true, kRideClears},
}};

// Commands that start a way of playing. Every one but the two-way free ride
// clears `timetrailtwo`, so an old free-ride choice never adds two-way traffic.
struct StartRow {
    std::string_view command;
    std::uint32_t set;
    std::uint32_t cleared;
    int panelOn;
    std::array<int, 4> panelsOff;
};

constexpr std::array<StartRow, 8> kStarts{{
    {"single", kSingle,
     kTwoway | kTimetrail | kTimetrail100 | kTimetrail100two | kPolicemode | kLevelsmode | kTimetrailtwo, 3,
     {2, 1, 0, kNone}},
    {"twoway", kTwoway,
     kSingle | kTimetrail | kTimetrail100 | kTimetrail100two | kPolicemode | kLevelsmode | kTimetrailtwo, 3,
     {2, 1, 0, kNone}},
    {"timetrail100", kTimetrail100,
     kTwoway | kSingle | kTimetrail | kPolicemode | kTimetrail100two | kLevelsmode | kTimetrailtwo, 3,
     {2, 1, 0, kNone}},
    {"timetrail100two", kTimetrail100two,
     kTwoway | kSingle | kTimetrail | kTimetrail100 | kPolicemode | kLevelsmode | kTimetrailtwo, 3,
     {2, 1, 0, kNone}},
    {"timetrail", kTimetrail,
     kTwoway | kSingle | kTimetrail100 | kTimetrail100two | kTimetrailtwo | kPolicemode | kLevelsmode, 6,
     {2, 1, 0, kNone}},
    {"timetrailtwo", kTimetrailtwo, kTwoway | kSingle | kTimetrail100 | kTimetrail | kPolicemode | kLevelsmode, 16,
     {2, 1, 0, kNone}},
    {"timetrailok", kTimetrail, kTwoway | kSingle | kTimetrail100 | kPolicemode | kLevelsmode | kTimetrailtwo, 3,
     {6, 2, 1, 0}},
    {"timetrailokK", kTimetrailtwo, kTwoway | kSingle | kTimetrail100 | kTimetrail | kPolicemode | kLevelsmode, 3,
     {16, 2, 1, 0}},
}};

}  // namespace

bool mainmenu::flowCommand(std::string_view command) {
    // Ways of playing on the mode panel.
    for (const ModeRow& row : kModes) {
        if (command != row.command) continue;
        highlights(8, 11, false);
        animation(find("oneway"), true);
        animation(find("twoway"), true);
        for (const auto& animator : modeupdown) {
            if (engine::Animator* a = animator.get()) a->setBool("modeup", row.modeup);
        }
        levels = row.mode == 0;
        endelss = row.mode == 1;
        timetri = row.mode == 2;
        freemod = row.mode == 3;
        for (int mode = 0; mode < 4; ++mode) highlights(2 * mode, 2 * mode + 1, mode == row.mode);
        setRideFlags(0, row.cleared);
        click();
        return true;
    }
    if (command == "endss") {
        endelss = true;
        setRideFlags(0, kSingle | kTwoway | kTimetrail | kTimetrail100 | kTimetrail100two | kPolicemode);
        click();
        return true;
    }
    if (command == "onew" || command == "twow") {
        onew = command == "onew";
        twow = !onew;
        highlights(8, 9, onew);
        highlights(10, 11, twow);
        setRideFlags(0, kModeClears);
        click();
        return true;
    }
    if (command == "nextbtn") {
        // The direction stays chosen; only its highlight goes.
        nextbtn = true;
        highlights(10, 11, false);
        highlights(8, 9, false);
        return true;
    }

    // Starting a way of playing.
    for (const StartRow& row : kStarts) {
        if (command != row.command) continue;
        setRideFlags(row.set, row.cleared);
        panels({row.panelOn}, {});
        for (int off : row.panelsOff) {
            if (off != kNone) panels({}, {off});
        }
        click();
        startCoroutine("loadpanel");
        return true;
    }
    if (command == "levels") {
        panels({13}, {2});
        startCoroutine("stopmap");
        startCoroutine("loadpanel");
        return true;
    }

    // Locations.
    for (const LocationChoice& choice : kLocations) {
        if (command != choice.command) continue;
        locnext = true;
        for (const LocationChoice& other : kLocations) highlights(other.highlight, other.highlight + 1, &other == &choice);
        click();
        writeSetting(save::mode, choice.command);
        return true;
    }
    if (command == "locNext") {
        if (locnext) {
            startCoroutine("loadpanel");
            loadRide();
        }
        return true;
    }
    if (command == "water") {
        click();
        writeSetting(save::mode, save::water);
        startCoroutine("loadpanel");
        // The water ride is a ride: the menu scene here would make it unplayable.
        loadRide();
        panels({4}, {3, 2, 1, 0});
        return true;
    }
    if (command == "policemode") {
        writeSetting(save::carno, 9);
        // A police ride is an endless one-way ride with its own best score: a level chosen
        // before must not carry over, nor its result panel or scenery variant.
        setRideFlags(kSingle | kPolicemode,
                     kTwoway | kTimetrail | kTimetrail100 | kTimetrailtwo | kTimetrail100two | kLevelsmode | kLevelscheck);
        Ride::randomnumber = 0;
        click();
        startCoroutine("loadpanel");
        writeSetting(save::mode, save::grass);
        loadRide();
        return true;
    }

    // Location purchases.
    for (const LocationPrice& row : kLocationPrices) {
        if (command != row.command) continue;
        click();
        engine::SettingsStore* prefs = store();
        if (prefs && save::spendCash(*prefs, save::locKey(row.k), row.price)) {
            show(location_Lock[static_cast<std::size_t>(row.k - 1)], false);
        } else {
            panels({7}, {});
        }
        return true;
    }
    if (command == "unlocklocation") {
        for (std::size_t k = 1; k <= location_Lock.size(); ++k) writeSetting(save::locKey(static_cast<int>(k)), save::flagSet);
        return true;
    }

    // Navigation, camera view and settings.
    if (command == "garage") {
        // The garage opens on the bike last ridden, and that is the bike a ride takes.
        BIKEIndex = shownSlot();
        writeSetting(save::carno, BIKEIndex);
        showBike();
        startCoroutine("loadpanel");
        panels({1}, {0});
        show(camerass[0], true);
        Ride::mainmenu = false;
        click();
        return true;
    }
    if (command == "mode") {
        click();
        startCoroutine("loadpanel");
        panels({2}, {1, 0});
        return true;
    }
    if (command == "back") {
        backSound();
        click();
        panels({0}, {4, 3, 2, 1});
        startCoroutine("loadpanel");
        return true;
    }
    if (command == "backmode") {
        backSound();
        click();
        panels({1}, {4, 3, 2, 0});
        show(camerass[0], true);
        startCoroutine("loadpanel");
        return true;
    }
    if (command == "backlocation") {
        backSound();
        click();
        panels({2}, {4, 3, 1, 0});
        startCoroutine("loadpanel");
        return true;
    }
    if (command == "freerride" || command == "freerridee") {
        click();
        panels({2}, {6, 4, 3, 1, 0, 16});
        startCoroutine("loadpanel");
        return true;
    }
    if (command == "levelsback") {
        backSound();
        animation(levelglow[15].get(), true);
        panels({2}, {13});
        startCoroutine("loadpanel");
        return true;
    }
    if (command == "camera") {
        backSound();
        panels({15}, {1, 14});
        return true;
    }
    if (command == "cameraback") {
        backSound();
        panels({1, 14}, {15});
        show(camerass[0], true);
        show(camerass[1], false);
        return true;
    }
    if (command == "setting") {
        click();
        panels({8}, {});
        return true;
    }
    if (command == "setback") {
        backSound();
        panels({0}, {8});
        return true;
    }
    if (command == "soundon" || command == "soundoff") {
        const bool on = command == "soundon";
        writeSetting(save::sound, on ? save::on : save::off);
        show(menues[9], on);
        syncAudioGroups();
        return true;
    }
    if (command == "musicon" || command == "musicoff") {
        const bool on = command == "musicon";
        writeSetting(save::music, on ? save::on : save::off);
        show(menues[10], on);
        show(menues[11], on);
        if (engine::AudioSource* s = policecar.get()) s->playOnAwake = on;
        syncAudioGroups();
        return true;
    }
    if (command == "okay") {
        panels({}, {7});
        return true;
    }
    if (command == "quit" || command == "no") {
        click();
        show(menues[12], command == "quit");
        return true;
    }
    if (command == "yes") {
        click();
        if (auto* device = findService<engine::Device>()) device->quit();
        return true;
    }
    if (command == "more" || command == "rate") {
        if (auto* device = findService<engine::Device>()) {
            device->openUrl(command == "more" ? LANESPLIT_MORE_URL : LANESPLIT_RATE_URL);
        }
        return true;
    }
    return false;
}

}  // namespace game
