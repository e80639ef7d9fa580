#pragma once
// A settings key declared once: the key as stored, its type, what it reads as when
// missing and what it holds, so a reader anywhere needs no second default. The game
// declares its keys with it (save/save_keys.hpp), a backend its own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore;

// Thousandths: a float stored as a whole number of thousandths, which has no default:
// missing (or text there), it leaves the value it would set as it is.
enum class SettingType { Int, Text, Thousandths };

struct Setting {
    std::string_view key;  // for numbered keys, their prefix
    SettingType type = SettingType::Int;
    std::int32_t missingInt = 0;
    std::string_view missingText;
    std::string_view holds;
    bool numbered = false;  // the keys are `key` + a decimal number ("level" + 3 is "level3")

    // It reads as the key itself wherever a key is asked for.
    constexpr operator std::string_view() const { return key; }
    // Compares as its key does, with another key or any text (a std::string too).
    friend constexpr bool operator==(const Setting& s, std::string_view text) { return s.key == text; }
    friend constexpr bool operator==(const Setting& a, const Setting& b) { return a.key == b.key; }
};

constexpr Setting intKey(std::string_view key, std::int32_t missing, std::string_view holds) {
    return {key, SettingType::Int, missing, {}, holds};
}
constexpr Setting textKey(std::string_view key, std::string_view missing, std::string_view holds) {
    return {key, SettingType::Text, 0, missing, holds};
}
constexpr Setting thousandthsKey(std::string_view key, std::string_view holds) {
    return {key, SettingType::Thousandths, 0, {}, holds};
}

// A key read with its declared default: what a missing key, or one holding the other
// type, reads as.
std::int32_t readInt(const SettingsStore& store, const Setting& setting);
std::string readText(const SettingsStore& store, const Setting& setting);
// The stored thousandths as a float; nullopt when missing or text.
std::optional<float> readThousandths(const SettingsStore& store, const Setting& setting);
// The float as the whole thousandths it is stored as, rounded to the nearest.
std::int32_t toThousandths(float value);

}  // namespace engine
