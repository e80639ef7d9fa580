#pragma once
// The game's settings keys (and the input's steering ones) and their stored values in
// one place, the keys built from numbers, and the two rules that move cash.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/setting.hpp"

namespace engine {
class AudioSystem;
class SettingsStore;
}

namespace save {

// Each key is an engine::Setting: the key as stored, its type, what it reads as when
// missing and what it holds. It reads as the key itself wherever a key is asked for,
// and `readInt(store, save::lastscore)` reads it with its declared default.
using engine::intKey;
using engine::readInt;
using engine::readText;
using engine::readThousandths;
using engine::Setting;
using engine::SettingType;
using engine::textKey;
using engine::thousandthsKey;

// Numbered 1 = unlocked flags, 0 (locked) when missing.
constexpr Setting numberedFlags(std::string_view prefix, std::string_view holds) {
    return {prefix, SettingType::Int, 0, {}, holds, true};
}

// The keys, as the game has always stored them (stored files rely on every byte).
inline constexpr Setting level = numberedFlags("level", "\"level\" + n, n 0 ... 15: level button n is open; \"level0\" always is");
inline constexpr Setting loadlevel = textKey("loadlevel", "", "the chosen level as decimal text, \"1\" ... \"15\"");
inline constexpr Setting mode = textKey("mode", "", "the chosen location: a value of \"mode\" below; \"\" shows no scenery");
inline constexpr Setting carno = intKey("carno", 0, "the chosen bike: garage slot 0 ... 7, -1 or 8 when browsing wrapped, 9 the police bike");
inline constexpr Setting music = textKey("music", "", "\"on\" or \"off\": the menu's music and one-shot sounds");
inline constexpr Setting sound = textKey("sound", "", "\"on\" or \"off\": button clicks and the best-score fanfare");
inline constexpr Setting lastscore = intKey("lastscore", 0, "the player's cash: every banked ride score minus everything spent");
inline constexpr Setting finalscore = intKey("finalscore", 0, "the score of the ride under way, or of the last ride");
inline constexpr Setting oneway = intKey("oneway", 0, "the best score on the one-way road");
inline constexpr Setting twoway = intKey("twoway", 0, "the best score on the two-way road");
inline constexpr Setting timetrial = intKey("timetrial", 0, "the best time-trial score");
inline constexpr Setting freemode = intKey("freemode", 0, "the best free-ride score");
inline constexpr Setting policemode = intKey("policemode", 0, "the best police-ride score");
inline constexpr Setting loc = numberedFlags("loc", "\"loc\" + k, k 1 ... 4: desert, snow, autumn, water is open");
inline constexpr Setting Car = numberedFlags("Car", "\"Car\" + (slot + 1): the garage bike is owned; slot 0 always is");
inline constexpr Setting hint = intKey("hint", 0, "1 once the ride's hints were seen to their end");
inline constexpr Setting smash = intKey("smash", 0, "1 once the ride's smash panel was dismissed; nothing reads it");
inline constexpr Setting MagnetCount = intKey("MagnetCount", 0, "seconds added to a magnet's power; nothing writes it");
// Ours, beside the game's own keys.
inline constexpr Setting controlsTip = intKey("platform.tip.controls", 0, "1 once the ride's first tip (steer, gas, brake) was dismissed");
inline constexpr Setting density = intKey("platform.density", -1, "the menu's traffic density slider, a whole percent; missing: never moved");
// The last ride started from the menu, which the menu preselects and RIDE AGAIN repeats.
// Progress, not settings: a reset forgets them.
inline constexpr Setting lastWay = textKey("last.way", "", "its way of playing: \"endless\", \"timetrial\", \"freeride\" or \"levels\"");
inline constexpr Setting lastRoad = textKey("last.road", "", "its road: \"oneway\" or \"twoway\"");
inline constexpr Setting lastLocation = textKey("last.location", "", "its location, a value of \"mode\"");
inline constexpr Setting lastLevel = intKey("last.level", 0, "its level, 1 ... 15");
inline constexpr Setting lastBike = intKey("last.bike", 0, "the owned garage slot last chosen");
inline constexpr Setting renderscale =
    intKey("platform.renderscale", 0, "the 3D scene's render scale, a whole percent (25 ... 100) held fixed; 0: the frame times choose");
// The input service's steering, set on the settings panel.
inline constexpr Setting tiltSensitivity =
    thousandthsKey("platform.tiltSensitivity", "the tilt's gain, 0.25 ... 3 (a value outside is held to it)");
inline constexpr Setting tiltCalibration =
    thousandthsKey("platform.tiltCalibration", "the sideways tilt in g taken as level, within the input's range");
inline constexpr Setting steering =
    textKey("platform.steering", "", "\"tilt\" or \"buttons\"; missing, a device with a tilt sensor asks first");
inline constexpr Setting ghost = intKey("platform.ghost", 1, "0: no ghost of the kept best ride in a ride; missing or 1: ghosts shown");

// Every key above, for whoever goes over them all.
inline constexpr const Setting* kSettings[] = {
    &level,    &loadlevel, &mode,     &carno,      &music,      &sound,       &lastscore,
    &finalscore, &oneway,  &twoway,   &timetrial,  &freemode,   &policemode,  &loc,
    &Car,      &hint,      &smash,    &MagnetCount, &controlsTip, &density,   &lastWay,
    &lastRoad, &lastLocation, &lastLevel, &lastBike, &renderscale,
    &tiltSensitivity, &tiltCalibration, &steering, &ghost,
};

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

// A numbered flag ("level", "loc" or "Car" + n) holds 1; missing, it reads 0 (locked).
bool unlocked(const engine::SettingsStore& store, std::string_view flagKey);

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

// The settings a reset of progress keeps; the window's are written again whenever
// it is switched or closed.
inline constexpr std::string_view settingKeys[] = {music,           sound,           density,  renderscale,
                                                   tiltSensitivity, tiltCalibration, steering, ghost};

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
