#pragma once
// The last ride the player started from the menu, as stored: the menu opens on
// these choices and its RIDE AGAIN button repeats them. Reads are checked: an
// unknown word or a place or level that is no longer open falls back to the
// first ride a new player gets (endless, one-way, grass).

#include <string>
#include <string_view>

#include "frontend/menu_tables.hpp"

namespace engine {
class SettingsStore;
}

namespace game::menu {

enum class Way { Endless, TimeTrial, FreeRide, Levels };

struct RideChoice {
    Way way = Way::Endless;
    Road road = Road::OneWay;
    std::string location{"grass"};  // a value of "mode"
    int level = 0;                  // 1 ... 15 when `way` is Levels
    bool remembered = false;        // a ride was stored and can be ridden again

    friend bool operator==(const RideChoice&, const RideChoice&) = default;
};

RideChoice loadRideChoice(const engine::SettingsStore& store);
void storeRideChoice(engine::SettingsStore& store, const RideChoice& choice);

// "ENDLESS, ONE-WAY, GRASS" or "LEVEL 4": what RIDE AGAIN will ride.
std::string describe(const RideChoice& choice);

}  // namespace game::menu
