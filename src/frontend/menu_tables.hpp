#pragma once
// The menu's rule tables: the fifteen levels, the bike and location prices and
// the ride-state flags each way of playing writes. The commands read these rows.

#include <array>
#include <cstdint>
#include <string_view>

#include "ride/session_state.hpp"

namespace game::menu {

// The ways of playing a row sets and clears: the ride session's flags.
using enum game::RideFlag;

enum class Road { OneWay, TwoWay };

inline constexpr int kKeepVariant = 0;  // the level start leaves `randomnumber` as it was

struct LevelRow {
    int level;
    std::string_view command;  // the level button's command, also stored as "loadlevel"
    int leveltime;
    std::string_view reward;
    std::string_view mission;
    Road road;
    std::string_view location;  // the location command the level start issues
    int randomnumber;           // kKeepVariant: left alone
    std::array<int, 2> hints;   // `hints_level` indicators shown: road, location
};

// Level 15 says 220 s because that is its limit.
inline constexpr std::array<LevelRow, 15> kLevels{{
    {1, "1", 35, "500", "Reach Finish In Time", Road::OneWay, "autum", 1, {0, 5}},
    {2, "2", 65, "750", "Reach Finish In Time", Road::OneWay, "grass", 3, {0, 3}},
    {3, "3", 60, "1000", "Reach Finish In Time", Road::TwoWay, "grass", 1, {1, 3}},
    {4, "4", 20, "1500", "Reach Finish In Time", Road::OneWay, "autum", 3, {0, 5}},
    {5, "5", 70, "2000", "OverTake 10 Cars", Road::TwoWay, "grass", 1, {1, 3}},
    {6, "6", 90, "2200", "OverTake 20 Cars", Road::OneWay, "grass", 1, {0, 3}},
    {7, "7", 85, "2500", "Ride 40KM in 85 sec", Road::TwoWay, "grass", 1, {1, 3}},
    {8, "8", 150, "2800", "Ride 60KM In 150sec", Road::OneWay, "desert", kKeepVariant, {0, 2}},
    {9, "9", 20, "3000", "Reach Finish In Time", Road::TwoWay, "snow", kKeepVariant, {1, 4}},
    {10, "10", 60, "3500", "Reach Finish In Time", Road::TwoWay, "autum", 3, {1, 5}},
    {11, "11", 70, "4500", "Reach Finish In Time", Road::OneWay, "snow", kKeepVariant, {0, 4}},
    {12, "12", 70, "4500", "Reach Finish In Time", Road::OneWay, "autum", 3, {0, 5}},
    {13, "13", 150, "5000", "Ride 70Km in 150sec", Road::OneWay, "desert", 3, {0, 2}},
    {14, "14", 200, "5500", "OverTake 25 Cars", Road::TwoWay, "desert", 3, {1, 2}},
    {15, "15", 220, "6000", "Ride 80Km in 220sec", Road::TwoWay, "grass", 3, {1, 3}},
}};

// The row of level `level`, or nullptr outside 1 … 15.
constexpr const LevelRow* levelRow(int level) {
    return level >= 1 && level <= static_cast<int>(kLevels.size()) ? &kLevels[static_cast<std::size_t>(level - 1)]
                                                                   : nullptr;
}

// Bike purchases: the command is also the key it sets.
enum class PurchasePopUp { WhenRefused, Always };

struct BikePrice {
    std::string_view command;
    int price;
    bool click;
    PurchasePopUp popUp;
};

inline constexpr std::array<BikePrice, 13> kBikePrices{{
    {"Car2", 5000, true, PurchasePopUp::WhenRefused},
    {"Car3", 20000, true, PurchasePopUp::WhenRefused},
    {"Car4", 30000, true, PurchasePopUp::WhenRefused},
    {"Car5", 35000, true, PurchasePopUp::WhenRefused},
    {"Car6", 50000, true, PurchasePopUp::WhenRefused},
    {"Car7", 75000, false, PurchasePopUp::WhenRefused},
    {"Car8", 100000, false, PurchasePopUp::WhenRefused},
    {"Car9", 38000, false, PurchasePopUp::WhenRefused},
    {"Car10", 42000, false, PurchasePopUp::Always},
    {"Car11", 45000, false, PurchasePopUp::Always},
    {"Car12", 60000, false, PurchasePopUp::Always},
    {"Car13", 90000, false, PurchasePopUp::Always},
    {"Car14", 150000, false, PurchasePopUp::Always},
}};

// Location purchases: location k (1 desert … 4 water) sets "loc" + k and lifts overlay k − 1.
struct LocationPrice {
    std::string_view command;
    int k;
    int price;
};

inline constexpr std::array<LocationPrice, 4> kLocationPrices{{
    {"des", 1, 7500},
    {"sno", 2, 15000},
    {"aut", 3, 30000},
    {"rai", 4, 50000},
}};

// The location commands and their highlight pairs in `modepressed`.
struct LocationChoice {
    std::string_view command;
    int highlight;  // first of the pair
};

inline constexpr std::array<LocationChoice, 4> kLocations{{
    {"grass", 12},
    {"desert", 14},
    {"snow", 16},
    {"autum", 18},
}};

}  // namespace game::menu
