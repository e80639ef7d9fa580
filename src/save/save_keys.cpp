/*
 * Builds the numbered settings keys and applies the rules that read or change what is stored under
 * them. Purchases and ride payouts both read the cash, work out the new amount, and write it
 * together with an unlock flag in a single setMany call. The remaining functions turn stored
 * values into a render scale and audio mutes.
 */
#include "save/save_keys.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/audio/audio.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"

namespace save {

bool unlocked(const engine::SettingsStore& store, std::string_view flagKey) {
    // Ties the literal 0 below to the declared defaults of all three flag families; a stored value
    // other than 1 also reads as locked.
    static_assert(level.missingInt == 0 && loc.missingInt == 0 && Car.missingInt == 0);
    return store.getInt(flagKey, 0) == flagSet;
}

std::string levelKey(int n) { return std::string(level) + std::to_string(n); }

std::string levelKey(std::string_view storedText) { return std::string(level) + std::string(storedText); }

std::string locKey(int k) { return std::string(loc) + std::to_string(k); }

// Slots count from 0 but keys from 1: slot 0 gives "Car1".
std::string carKey(int slot) { return std::string(Car) + std::to_string(slot + 1); }

std::optional<float> fixedRenderScale(const engine::SettingsStore& store) {
    const auto stored = store.lookup(renderscale);
    if (!stored) return std::nullopt;
    const auto* percent = std::get_if<std::int32_t>(&*stored);
    // Zero leaves before the range check, so choosing automatic logs no warning.
    if (percent && *percent == 0) return std::nullopt;
    if (percent && *percent >= 25 && *percent <= 100) return static_cast<float>(*percent) / 100.0f;
    const std::string shown = percent ? std::to_string(*percent) : "\"" + std::get<std::string>(*stored) + "\"";
    engine::logWarning("settings", std::string(renderscale) + " holds " + shown +
                                       ", not a percent from 25 to 100 or 0; the render scale is automatic");
    return std::nullopt;
}

bool spendCash(engine::SettingsStore& store, std::string_view unlockKey, int price) {
    const std::int32_t cash = readInt(store, lastscore);
    // Passing this means price >= 0 and cash > price, so the subtraction cannot overflow and
    // leaves at least 1: 501 buys a 500 item, 500 does not.
    if (!affords(cash, price)) return false;
    // One transaction: a crash never leaves the item bought and the cash not taken.
    const engine::SettingsStore::Entry purchase[] = {{unlockKey, flagSet}, {lastscore, cash - price}};
    store.setMany(purchase);
    return true;
}

void applyAudioSwitches(const engine::SettingsStore& store, engine::AudioSystem& audio) {
    audio.setGroupMuted(engine::AudioGroup::Music, readText(store, music) == off);
    audio.setGroupMuted(engine::AudioGroup::Effects, readText(store, sound) == off);
}

// Call once per ride: finalscore stays stored, so a second call would add it again.
int bankRide(engine::SettingsStore& store, int reward, std::string_view unlockKey, int rideScore) {
    // The score tick may lag a close-call bonus: the cash takes the score the result panel shows.
    const std::int64_t ride = std::max(readInt(store, finalscore), rideScore);
    // The 64-bit `ride` comes first, so the whole sum is 64-bit and cannot wrap before the clamp.
    // Score 950, cash 100 and reward 500 bank 1550, while 950 is returned.
    const std::int64_t total = ride + readInt(store, lastscore) + reward;
    const std::int64_t clamped = std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
    // The cash and the level it opened go in one transaction, so neither is ever left without the other.
    const bool unlocks = !unlockKey.empty() && !unlocked(store, unlockKey);
    const engine::SettingsStore::Entry banked[] = {{lastscore, static_cast<std::int32_t>(clamped)},
                                                   {unlockKey, flagSet}};
    // Without a new flag to set, only the cash entry is written.
    store.setMany(std::span(banked).first(unlocks ? 2 : 1));
    return static_cast<int>(ride);
}

}  // namespace save
