/*
 * Turns a ride choice into stored words, back again, and into the label shown to the player. Two
 * constant tables tie each way and place to its stored word and its shown text, and loading,
 * storing and describing all search them. Storing writes the choice as given; the checks against
 * the unlock state happen on loading, so a stored ride can still be turned down later.
 */
#include "frontend/ride_choice.hpp"

#include <array>

#include "platform/prefs/settings_store.hpp"
#include "save/save_keys.hpp"

namespace game::menu {
namespace {

struct WayName {
    Way way;
    std::string_view stored;
    std::string_view shown;
};
constexpr std::array<WayName, 4> kWays{{
    {Way::Endless, "endless", "ENDLESS"},
    {Way::TimeTrial, "timetrial", "TIME TRIAL"},
    {Way::FreeRide, "freeride", "FREE RIDE"},
    {Way::Levels, "levels", "LEVEL"},
}};

struct PlaceName {
    std::string_view stored;
    std::string_view shown;
    int lock;  // the "loc" key that opens it, 0 for grass
};
constexpr std::array<PlaceName, 5> kPlaces{{
    {save::grass, "GRASS", 0},
    {save::desert, "DESERT", 1},
    {save::snow, "SNOW", 2},
    {save::autum, "AUTUMN", 3},
    {save::water, "WATER", 4},
}};

const PlaceName* place(std::string_view stored) {
    for (const PlaceName& p : kPlaces) {
        if (p.stored == stored) return &p;
    }
    return nullptr;
}

// Lock 0 short-circuits, so grass is open without a look at the store.
bool isOpen(const engine::SettingsStore& store, const PlaceName& p) {
    return p.lock == 0 || save::unlocked(store, save::locKey(p.lock));
}

}  // namespace

// Starts from the defaults and overwrites only what passes its check. An unknown way word matches
// no row, leaving Endless with `remembered` false.
RideChoice loadRideChoice(const engine::SettingsStore& store) {
    RideChoice choice;
    const std::string way = save::readText(store, save::lastWay);
    for (const WayName& w : kWays) {
        if (w.stored == way) {
            choice.way = w.way;
            choice.remembered = true;
        }
    }
    if (save::readText(store, save::lastRoad) == "twoway") choice.road = Road::TwoWay;
    if (const PlaceName* p = place(save::readText(store, save::lastLocation)); p && isOpen(store, *p)) {
        choice.location = p->stored;
    }
    if (choice.way == Way::Levels) {
        const int level = save::readInt(store, save::lastLevel);
        // A level that is not open (any more) cannot be ridden again; the list opens as usual.
        if (levelRow(level) && save::unlocked(store, save::levelKey(level - 1))) {
            choice.level = level;
        } else {
            // `way` stays Levels and `level` stays 0 here, so callers must test `remembered`
            // before riding.
            choice.remembered = false;
        }
    }
    return choice;
}

void storeRideChoice(engine::SettingsStore& store, const RideChoice& choice) {
    std::string_view way = kWays[0].stored;
    for (const WayName& w : kWays) {
        if (w.way == choice.way) way = w.stored;
    }
    const engine::SettingsStore::Entry entries[] = {
        {save::lastWay, std::string(way)},
        {save::lastRoad, std::string(choice.road == Road::TwoWay ? "twoway" : "oneway")},
        {save::lastLocation, choice.location},
        {save::lastLevel, choice.level},
    };
    store.setMany(entries);
}

std::string describe(const RideChoice& choice) {
    std::string text;
    for (const WayName& w : kWays) {
        if (w.way == choice.way) text = w.shown;
    }
    // A level's label leaves out road and place, even though both are stored with it.
    if (choice.way == Way::Levels) return text + " " + std::to_string(choice.level);
    text += choice.road == Road::TwoWay ? ", TWO-WAY" : ", ONE-WAY";
    if (const PlaceName* p = place(choice.location)) text += std::string(", ") + std::string(p->shown);
    return text;
}

}  // namespace game::menu
