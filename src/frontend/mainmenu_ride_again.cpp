// The menu's memory of the last ride: the choices it opens on, RIDE AGAIN, and
// the start of every ride from the menu (the one place the loading card shows).

#include <array>
#include <string>

#include "frontend/mainmenu.hpp"
#include "frontend/menu_flow.hpp"
#include "frontend/menu_tables.hpp"
#include "frontend/ride_choice.hpp"
#include "platform/prefs/settings_store.hpp"
#include "ride/ride_state.hpp"
#include "save/save_keys.hpp"

namespace game {
namespace {

using Ride = GamePlayControllerState;
using namespace menu;

// The start row whose flags a way of playing on a road sets (the free rides' confirms,
// which lead to the location panel).
struct StartRow {
    Way way;
    Road road;
    std::string_view command;
};
constexpr std::array<StartRow, 6> kStarts{{
    {Way::Endless, Road::OneWay, "single"},
    {Way::Endless, Road::TwoWay, "twoway"},
    {Way::TimeTrial, Road::OneWay, "timetrail100"},
    {Way::TimeTrial, Road::TwoWay, "timetrail100two"},
    {Way::FreeRide, Road::OneWay, "timetrailok"},
    {Way::FreeRide, Road::TwoWay, "timetrailokK"},
}};

const FlowRow* startRow(Way way, Road road) {
    for (const StartRow& start : kStarts) {
        if (start.way != way || start.road != road) continue;
        for (const FlowRow& row : kFlow) {
            if (row.command == start.command) return &row;
        }
    }
    return nullptr;
}

// The ride the ride-state flags describe, in the order the ride itself reads them.
struct FlagRide {
    RideFlag flag;
    Way way;
    Road road;
};

}  // namespace

void mainmenu::preselect() {
    const engine::SettingsStore* prefs = store();
    if (!prefs) return;
    const RideChoice choice = loadRideChoice(*prefs);
    levels = choice.way == Way::Levels;
    endelss = choice.way == Way::Endless;
    timetri = choice.way == Way::TimeTrial;
    freemod = choice.way == Way::FreeRide;
    // The mode panel's highlight pairs run levels, endless, time trial, free ride.
    const int lit = levels ? 0 : static_cast<int>(choice.way) + 1;
    for (int mode = 0; mode < 4; ++mode) highlights(2 * mode, 2 * mode + 1, mode == lit);
    for (const auto& animator : modeupdown) {
        if (engine::Animator* a = animator.get()) a->setBool("modeup", !levels);
    }
    onew = choice.road == Road::OneWay;
    twow = !onew;
    highlights(8, 9, onew && !levels);
    highlights(10, 11, twow && !levels);
    // Water rides at once from its button, so the location panel then opens on grass.
    for (const LocationChoice& place : kLocations) {
        const bool chosen = place.command == choice.location || (place.command == save::grass && choice.location == save::water);
        highlights(place.highlight, place.highlight + 1, chosen);
        if (!chosen) continue;
        locnext = true;
        writeSetting(save::mode, place.command);
    }
    show(rideAgainButtons, choice.remembered);
    show(firstRideButtons, !choice.remembered);
    if (engine::Text* t = rideAgainText.get()) t->setText(describe(choice));
}

void mainmenu::preselectLevel() {
    const engine::SettingsStore* prefs = store();
    if (!prefs || levelnos != 0) return;
    const RideChoice choice = loadRideChoice(*prefs);
    if (choice.way != Way::Levels) return;
    if (const LevelRow* row = levelRow(choice.level)) chooseLevel(*row, false);
}

void mainmenu::rideAgain() {
    const engine::SettingsStore* prefs = store();
    if (!prefs) return;
    const RideChoice choice = loadRideChoice(*prefs);
    if (!choice.remembered) return;
    click();
    BIKEIndex = ownedBike();
    chooseOwnedBike();
    if (choice.way == Way::Levels) {
        if (const LevelRow* row = levelRow(choice.level)) {
            chooseLevel(*row, false);
            btn("levelnext");
            levelStart();
        }
        return;
    }
    // A level chosen on the list since (and left there) must not make this ride a level.
    if (const FlowRow* row = startRow(choice.way, choice.road)) setRideFlags(row->set, row->cleared | kLevelscheck);
    writeSetting(save::mode, choice.location);
    startRide(true);
}

void mainmenu::startRide(bool remember) {
    startCoroutine("loadpanel");
    if (remember) {
        rememberRide();
        // A browse that ended on a locked bike never rides it.
        const int slots = static_cast<int>(BIKEMeshObjs.size());
        const int carno = intSetting(save::carno);
        if (slots > 0 && carno >= -1 && carno <= slots && !owned((carno + slots) % slots)) {
            writeSetting(save::carno, ownedBike());
        }
    }
    loadRide();
}

void mainmenu::rememberRide() const {
    engine::SettingsStore* prefs = store();
    if (!prefs) return;
    RideChoice choice = loadRideChoice(*prefs);
    if (const LevelRow* row = levelRow(Ride::levelnum); row && Ride::levelsmode) {
        // The road and place of a level are the level's: the mode panel keeps the player's own.
        choice.way = Way::Levels;
        choice.level = row->level;
        storeRideChoice(*prefs, choice);
        return;
    }
    const FlagRide rides[] = {
        {kSingle, Way::Endless, Road::OneWay},       {kTwoway, Way::Endless, Road::TwoWay},
        {kTimetrail100, Way::TimeTrial, Road::OneWay}, {kTimetrail100two, Way::TimeTrial, Road::TwoWay},
        {kTimetrail, Way::FreeRide, Road::OneWay},    {kTimetrailtwo, Way::FreeRide, Road::TwoWay},
    };
    for (const FlagRide& ride : rides) {
        if (!rideSession.flags.has(ride.flag)) continue;
        choice.way = ride.way;
        choice.road = ride.road;
        choice.level = 0;
        choice.location = setting(save::mode);
        storeRideChoice(*prefs, choice);
        return;
    }
}

}  // namespace game
