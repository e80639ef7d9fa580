// The menu's panel flow: the navigation rows walked step by step, the ways of
// playing, the locations and their purchases, and the commands with logic of their
// own (road directions, the water and police rides, the settings switches and the
// device), each one small handler found by its command.

#include <array>
#include <iterator>
#include <span>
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

// Returns a pointer into the table itself, or null when no row matches. The cast gives the null
// the same pointer type as &row, which the deduced return type needs. For commandRows() the span
// is a temporary, but its rows are static, so the pointer outlives the call.
template <class Rows>
constexpr auto* findRow(const Rows& rows, std::string_view command) {
    for (const auto& row : rows) {
        if (row.command == command) return &row;
    }
    return static_cast<decltype(&*std::begin(rows))>(nullptr);
}

// The tables are searched one after another, so a command in two of them would
// silently run the first only.
template <class Rows>
constexpr int countIn(const Rows& rows, std::string_view command) {
    int n = 0;
    for (const auto& row : rows) n += row.command == command ? 1 : 0;
    return n;
}

// Each row is counted across all the tables, its own included, so the right answer is exactly 1.
// "levelnext" has no row because levelCommand tests for it by hand, hence the extra 1: a handler
// row with that name would count 2 and fail. A new command table must be added both to the sum and
// to the list below.
template <class Handlers>
constexpr bool everyCommandOnce(const Handlers& handlers) {
    const auto count = [&](std::string_view c) {
        return countIn(kFlow, c) + countIn(kModes, c) + countIn(kLocations, c) + countIn(kLocationPrices, c) +
               countIn(kLevels, c) + countIn(kBikePrices, c) + countIn(handlers, c) + (c == "levelnext" ? 1 : 0);
    };
    const auto once = [&](const auto& rows) {
        for (const auto& row : rows) {
            if (count(row.command) != 1) return false;
        }
        return true;
    };
    return once(kFlow) && once(kModes) && once(kLocations) && once(kLocationPrices) && once(kLevels) &&
           once(kBikePrices) && once(handlers);
}

}  // namespace

// Tries the tables in turn and stops at the first match. Their order does not affect the result,
// since commandRows() checks at compile time that no command appears twice. False tells btn() to
// try the level and garage groups next.
bool mainmenu::flowCommand(std::string_view command) {
    if (const FlowRow* row = findRow(kFlow, command)) {
        follow(*row);
    } else if (const ModeRow* mode = findRow(kModes, command)) {
        chooseMode(*mode);
    } else if (const LocationChoice* location = findRow(kLocations, command)) {
        chooseLocation(*location);
    } else if (const LocationPrice* price = findRow(kLocationPrices, command)) {
        buyLocation(*price);
    } else if (const CommandRow* handler = findRow(commandRows(), command)) {
        (this->*handler->run)();
    } else {
        return false;
    }
    return true;
}

// The array is static so that the returned span stays valid, and constexpr so that the check below
// can run at compile time. A command with its own logic needs only a handler and a row here.
std::span<const mainmenu::CommandRow> mainmenu::commandRows() {
    static constexpr CommandRow rows[] = {
        {"rideagain", &mainmenu::rideAgain},
        {"endss", &mainmenu::chooseEndless},
        {"onew", &mainmenu::chooseOneWay},
        {"twow", &mainmenu::chooseTwoWay},
        {"nextbtn", &mainmenu::askNextStep},
        {"locNext", &mainmenu::rideChosenLocation},
        {"water", &mainmenu::rideWater},
        {"policemode", &mainmenu::ridePolice},
        {"unlocklocation", &mainmenu::unlockLocations},
        {"soundon", &mainmenu::soundOn},
        {"soundoff", &mainmenu::soundOff},
        {"musicon", &mainmenu::musicOn},
        {"musicoff", &mainmenu::musicOff},
        {"yes", &mainmenu::quitGame},
        {"more", &mainmenu::openMore},
        {"rate", &mainmenu::openRate},
    };
    static_assert(everyCommandOnce(rows), "a menu command is in two tables");
    return rows;
}

// The order is part of the behaviour: the first step and the flags come before any panel changes,
// and the second step runs once the panels and cameras are in place. ClickLast sounds after that
// step, the other sounds before the panels.
void mainmenu::follow(const FlowRow& row) {
    step(row.first);
    setRideFlags(row.set, row.cleared);
    // BackThenClick passes both tests and asks for both sounds. They obey different switches: the
    // back sound needs music on, the click needs sound on.
    if (row.sound == Sound::Back || row.sound == Sound::BackThenClick) backSound();
    if (row.sound == Sound::Click || row.sound == Sound::BackThenClick) click();
    if (row.map == LevelMap::Animate) animation(levelglow[15].get(), true);
    for (MenuPanel p : row.on) show(menues[p], true);
    // Hiding comes after showing, so a panel listed in both ends up hidden.
    for (MenuPanel p : row.off) show(menues[p], false);
    // Any value except Keep turns the garage camera on, but only GarageOnly also turns the second
    // one off; otherwise the second camera stays as it was.
    if (row.cameras != Cameras::Keep) show(camerass[0], true);
    if (row.cameras == Cameras::GarageOnly) show(camerass[1], false);
    // The coroutine is started by name, so this string must match the entry in the class's method
    // table.
    if (row.map == LevelMap::StopLater) startCoroutine("stopmap");
    step(row.then);
    if (row.sound == Sound::ClickLast) click();
}

void mainmenu::step(Step what) {
    switch (what) {
        case Step::None: break;
        case Step::ChooseOwnedBike: chooseOwnedBike(); break;
        case Step::PreselectLevel: preselectLevel(); break;
        case Step::LeaveMainMenu: Ride::mainmenu = false; break;
    }
}

// ---- Ways of playing and road directions ---------------------------------------

void mainmenu::chooseMode(const ModeRow& row) {
    // Only the road highlights go out here; onew and twow keep their values.
    highlights(8, 11, false);
    animation(find("oneway"), true);
    animation(find("twoway"), true);
    for (const auto& animator : modeupdown) {
        if (engine::Animator* a = animator.get()) a->setBool("modeup", row.modeup);
    }
    // The four ways exclude each other, and the row's number also picks its highlight pair: mode 2
    // sets timetri alone and lights entries 4 and 5, turning the other three pairs off.
    levels = row.mode == 0;
    endelss = row.mode == 1;
    timetri = row.mode == 2;
    freemod = row.mode == 3;
    for (int mode = 0; mode < 4; ++mode) highlights(2 * mode, 2 * mode + 1, mode == row.mode);
    setRideFlags(0, row.cleared);
    click();
}

void mainmenu::chooseEndless() {
    endelss = true;
    setRideFlags(0, kSingle | kTwoway | kTimetrail | kTimetrail100 | kTimetrail100two | kPolicemode);
    click();
}

void mainmenu::chooseOneWay() { chooseRoad(true); }
void mainmenu::chooseTwoWay() { chooseRoad(false); }

// Exactly one direction holds after this call. The old ride flags are cleared because the way and
// the road are turned into a ride command only later, in nextStep.
void mainmenu::chooseRoad(bool oneWay) {
    onew = oneWay;
    twow = !onew;
    highlights(8, 9, onew);
    highlights(10, 11, twow);
    setRideFlags(0, kModeClears);
    click();
}

// Only raises the request; nextStep serves it during update() and sends the command for the chosen
// way and road.
void mainmenu::askNextStep() {
    // The direction stays chosen; only its highlight goes.
    nextbtn = true;
    highlights(10, 11, false);
    highlights(8, 9, false);
}

// ---- Locations and their rides ---------------------------------------------------

void mainmenu::chooseLocation(const LocationChoice& choice) {
    locnext = true;
    // Rows are compared by address, so `choice` must be the element inside kLocations, as findRow
    // returns it; a copy would light no pair at all.
    for (const LocationChoice& other : kLocations) highlights(other.highlight, other.highlight + 1, &other == &choice);
    click();
    writeSetting(save::mode, choice.command);
}

// Does nothing until chooseLocation has set locnext. levelStart relies on the same rule when it
// sends a location command and then this one.
void mainmenu::rideChosenLocation() {
    if (locnext) startRide(true);
}

// Needs no chosen location: it stores water as the mode itself, before startRide, and so does not
// test locnext.
void mainmenu::rideWater() {
    click();
    writeSetting(save::mode, save::water);
    // The water ride is a ride: the menu scene here would make it unplayable.
    startRide(true);
    panels({kLoadingPanel}, {kLocationPanel, kModePanel, kGaragePanel, kMainPanel});
}

void mainmenu::ridePolice() {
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
}

// Cash and flag are handled together by spendCash, and the lock is hidden only if it succeeds. A
// missing settings store ends in the same message as a refused purchase. row.k counts from 1, so k
// = 2 hides location_Lock[1], the snow lock.
void mainmenu::buyLocation(const LocationPrice& row) {
    click();
    engine::SettingsStore* prefs = store();
    if (prefs && save::spendCash(*prefs, save::locKey(row.k), row.price)) {
        show(location_Lock[static_cast<std::size_t>(row.k - 1)], false);
    } else {
        panels({kPurchaseMessage}, {});
    }
}

// Sets the location flags without spending cash. The lock objects are left to locationLocks, which
// hides them at the next update.
void mainmenu::unlockLocations() {
    for (std::size_t k = 1; k <= location_Lock.size(); ++k) writeSetting(save::locKey(static_cast<int>(k)), save::flagSet);
}

// ---- Settings switches and the device ----------------------------------------------

void mainmenu::soundOn() { switchSound(true); }
void mainmenu::soundOff() { switchSound(false); }

// The setting is written first because syncAudioGroups reads the stored switches; called earlier,
// it would apply the old state.
void mainmenu::switchSound(bool on) {
    writeSetting(save::sound, on ? save::on : save::off);
    show(menues[kSoundOnIndicator], on);
    syncAudioGroups();
}

void mainmenu::musicOn() { switchMusic(true); }
void mainmenu::musicOff() { switchMusic(false); }

// Sets the same indicators and playOnAwake that audioDisplay mirrors from the save on each update,
// so a change made here must be made there too or it will be overwritten.
void mainmenu::switchMusic(bool on) {
    writeSetting(save::music, on ? save::on : save::off);
    show(menues[kMusicOnIndicator], on);
    show(menues[kMusicPlayingIndicator], on);
    if (engine::AudioSource* s = policecar.get()) s->playOnAwake = on;
    syncAudioGroups();
}

void mainmenu::quitGame() {
    click();
    if (auto* device = findService<engine::Device>()) device->quit();
}

void mainmenu::openMore() { openLink(LANESPLIT_MORE_URL); }
void mainmenu::openRate() { openLink(LANESPLIT_RATE_URL); }

void mainmenu::openLink(std::string_view url) {
    if (auto* device = findService<engine::Device>()) device->openUrl(url);
}

}  // namespace game
