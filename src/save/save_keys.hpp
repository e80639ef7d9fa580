#pragma once
// The game's settings keys and their stored values in one place, the keys built
// from numbers, and the two rules that move cash.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class AudioSystem;
class SettingsStore;
}

namespace save {

// Keys.
inline constexpr std::string_view level = "level";  // prefix of "level0" ... "level15"
inline constexpr std::string_view loadlevel = "loadlevel";
inline constexpr std::string_view mode = "mode";
inline constexpr std::string_view carno = "carno";
inline constexpr std::string_view music = "music";
inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view lastscore = "lastscore";
inline constexpr std::string_view finalscore = "finalscore";
inline constexpr std::string_view oneway = "oneway";
inline constexpr std::string_view twoway = "twoway";
inline constexpr std::string_view timetrial = "timetrial";
inline constexpr std::string_view freemode = "freemode";
inline constexpr std::string_view policemode = "policemode";
inline constexpr std::string_view loc = "loc";  // prefix of "loc1" ... "loc4"
inline constexpr std::string_view Car = "Car";  // prefix of "Car1" ... one per garage slot
inline constexpr std::string_view hint = "hint";
inline constexpr std::string_view smash = "smash";
inline constexpr std::string_view MagnetCount = "MagnetCount";
// Ours, beside the game's own keys: the ride's first tip (steer, gas, brake) was dismissed.
inline constexpr std::string_view controlsTip = "platform.tip.controls";
// Ours, beside the game's own keys: the menu's traffic density slider (whole percent).
inline constexpr std::string_view density = "platform.density";
// Ours: the last ride started from the menu, which the menu preselects and RIDE AGAIN
// repeats. A way of playing ("endless", "timetrial", "freeride", "levels"), a road
// ("oneway", "twoway"), a location (a value of "mode"), a level (1 ... 15) and the
// owned garage slot last chosen. Progress, not settings: a reset forgets them.
inline constexpr std::string_view lastWay = "last.way";
inline constexpr std::string_view lastRoad = "last.road";
inline constexpr std::string_view lastLocation = "last.location";
inline constexpr std::string_view lastLevel = "last.level";
inline constexpr std::string_view lastBike = "last.bike";
// Ours: the 3D scene's render scale, a whole percent (25 to 100) of the display's
// resolution held fixed; 0 or missing lets the frame times choose it.
inline constexpr std::string_view renderscale = "platform.renderscale";

// Values of "mode".
inline constexpr std::string_view grass = "grass";
inline constexpr std::string_view desert = "desert";
inline constexpr std::string_view snow = "snow";
inline constexpr std::string_view autum = "autum";
inline constexpr std::string_view water = "water";

// Values of "music" and "sound".
inline constexpr std::string_view on = "on";
inline constexpr std::string_view off = "off";

// A flag's value once set; a missing flag reads 0.
inline constexpr int flagSet = 1;

// "level" + n: the unlock flag of level button n.
std::string levelKey(int n);
// "level" + the stored "loadlevel" text, unchanged: the flag a finished level opens.
std::string levelKey(std::string_view storedText);
// "loc" + k: the unlock flag of lockable location k (1 desert ... 4 water).
std::string locKey(int k);
// "Car" + (slot + 1): the unlock flag of the bike in garage slot `slot`.
std::string carKey(int slot);

// The stored "platform.renderscale" as a fixed share of the display's resolution,
// or nullopt for automatic. Any other value is logged and read as automatic.
std::optional<float> fixedRenderScale(const engine::SettingsStore& store);

// The settings a reset of progress keeps (the steering and window settings are the
// platform's and are named where they are kept).
inline constexpr std::string_view settingKeys[] = {music, sound, density, renderscale};

// True when `cash` buys an item of `price`: more than the price, equal is not enough.
constexpr bool affords(std::int64_t cash, int price) { return price >= 0 && cash > price; }
// What is still missing for an item of `price` (0 when `cash` buys it).
constexpr std::int64_t cashMissing(std::int64_t cash, int price) {
    return affords(cash, price) ? 0 : static_cast<std::int64_t>(price) + 1 - cash;
}

// Buys the item behind `unlockKey` when the cash is more than `price`: sets the flag
// and takes exactly the price off the cash. False, and nothing written, otherwise.
bool spendCash(engine::SettingsStore& store, std::string_view unlockKey, int price);

// The menu's "music" and "sound" switches as the audio groups' mutes: only "off"
// silences, so a store that has never seen the menu plays sound.
void applyAudioSwitches(const engine::SettingsStore& store, engine::AudioSystem& audio);

// Adds the ride's score (the stored "finalscore", or `rideScore` when that is
// higher) and any level reward to the cash, read now, and sets the flag
// `unlockKey` (a completed level's) in the same write; the cash stops at the
// largest int. Returns the ride score banked.
int bankRide(engine::SettingsStore& store, int reward = 0, std::string_view unlockKey = {}, int rideScore = 0);

}  // namespace save
