// The menu's panel flow: the navigation rows walked step by step, and the commands
// with logic of their own: ways of playing and road directions, locations and their
// purchases, the garage, the settings switches and the device.

#include <array>
#include <string>

#include "frontend/mainmenu.hpp"
#include "frontend/menu_flow.hpp"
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

}  // namespace

bool mainmenu::flowCommand(std::string_view command) {
    // Navigation and the start of a way of playing.
    for (const FlowRow& row : kFlow) {
        if (command != row.command) continue;
        follow(row);
        // Back on the main panel the bike shown is one the player can ride.
        if (row.command == "back") chooseOwnedBike();
        if (row.command == "levels") preselectLevel();
        return true;
    }
    if (command == "rideagain") {
        rideAgain();
        return true;
    }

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
        if (locnext) startRide(true);
        return true;
    }
    if (command == "water") {
        click();
        writeSetting(save::mode, save::water);
        // The water ride is a ride: the menu scene here would make it unplayable.
        startRide(true);
        panels({kLoadingPanel}, {kLocationPanel, kModePanel, kGaragePanel, kMainPanel});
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
        writeSetting(save::mode, save::grass);
        // Not remembered: the police ride has its own button, and its own bike.
        startRide(false);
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
            panels({kPurchaseMessage}, {});
        }
        return true;
    }
    if (command == "unlocklocation") {
        for (std::size_t k = 1; k <= location_Lock.size(); ++k) writeSetting(save::locKey(static_cast<int>(k)), save::flagSet);
        return true;
    }

    // The garage is no row: its bike choice comes first, and the menu flag falls
    // between its camera and its click.
    if (command == "garage") {
        // It opens on the owned bike last chosen, and that is the bike a ride takes.
        chooseOwnedBike();
        panels({kGaragePanel}, {kMainPanel});
        show(camerass[0], true);
        Ride::mainmenu = false;
        click();
        return true;
    }

    // Settings switches and the device.
    if (command == "soundon" || command == "soundoff") {
        const bool on = command == "soundon";
        writeSetting(save::sound, on ? save::on : save::off);
        show(menues[kSoundOnIndicator], on);
        syncAudioGroups();
        return true;
    }
    if (command == "musicon" || command == "musicoff") {
        const bool on = command == "musicon";
        writeSetting(save::music, on ? save::on : save::off);
        show(menues[kMusicOnIndicator], on);
        show(menues[kMusicPlayingIndicator], on);
        if (engine::AudioSource* s = policecar.get()) s->playOnAwake = on;
        syncAudioGroups();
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

void mainmenu::follow(const FlowRow& row) {
    setRideFlags(row.set, row.cleared);
    if (row.sound == Sound::Back || row.sound == Sound::BackThenClick) backSound();
    if (row.sound == Sound::Click || row.sound == Sound::BackThenClick) click();
    if (row.map == LevelMap::Animate) animation(levelglow[15].get(), true);
    for (MenuPanel p : row.on) show(menues[p], true);
    for (MenuPanel p : row.off) show(menues[p], false);
    if (row.cameras != Cameras::Keep) show(camerass[0], true);
    if (row.cameras == Cameras::GarageOnly) show(camerass[1], false);
    if (row.map == LevelMap::StopLater) startCoroutine("stopmap");
    if (row.sound == Sound::ClickLast) click();
}

}  // namespace game
