/*
 * Reads declared keys from the store with their own defaults, and converts between floats and
 * stored whole thousandths: 1.5 is kept as 1500.
 */
#include "platform/prefs/setting.hpp"

#include <cmath>
#include <variant>

#include "platform/prefs/settings_store.hpp"

namespace engine {

namespace {
constexpr float kPerThousand = 1000.0f;
}  // namespace

std::int32_t readInt(const SettingsStore& store, const Setting& setting) {
    return store.getInt(setting.key, setting.missingInt);
}

std::string readText(const SettingsStore& store, const Setting& setting) {
    return store.getString(setting.key, setting.missingText);
}

// A stored 0 comes back as 0.0, not nullopt, so a caller can tell it from a missing key.
std::optional<float> readThousandths(const SettingsStore& store, const Setting& setting) {
    const auto value = store.lookup(setting.key);
    if (!value) return std::nullopt;
    if (const auto* i = std::get_if<std::int32_t>(&*value)) return static_cast<float>(*i) / kPerThousand;
    return std::nullopt;
}

std::int32_t toThousandths(float value) { return static_cast<std::int32_t>(std::lround(value * kPerThousand)); }

}  // namespace engine
