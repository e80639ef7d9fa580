/*
 * Checks how settings are named, typed and defaulted, and the rules for cash and render scale
 * built on them. The cash and render-scale tests give each case its own in-memory store, write raw
 * values under the declared keys, call one save function and read the store or the result back.
 * Two keys work together: a ride's score is stored under finalscore, banking adds it to lastscore,
 * and purchases are paid from lastscore. Reading back with a default of -1 tells a key that was
 * never written from a stored 0.
 */
#include "save/save_keys.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"

namespace {

using engine::SettingsStore;

// A number given as text is appended as it stands, so "007" keeps its zeros and names a different
// key from 7.
TEST(SettingsKeys, DerivedKeysArePrefixAndPlainDecimal) {
    struct Case {
        std::string key;
        const char* expected;
    };
    // Car keys count from one while their argument counts from zero, so carKey(0) is "Car1" and
    // carKey(9) is "Car10". Level and location numbers are used unchanged.
    const Case cases[] = {
        {save::levelKey(0), "level0"},     {save::levelKey(3), "level3"},   {save::levelKey(15), "level15"},
        {save::levelKey("15"), "level15"}, {save::levelKey("7"), "level7"}, {save::levelKey("007"), "level007"},
        {save::locKey(1), "loc1"},         {save::locKey(4), "loc4"},       {save::carKey(0), "Car1"},
        {save::carKey(9), "Car10"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.expected);
}

// Stored files rely on every byte of a key and on what a missing key reads as.
TEST(SettingsKeys, EveryKeyIsDeclaredOnceAsFilesHaveAlwaysHeldIt) {
    using save::SettingType;
    // What one setting must declare. numbered marks the stems that take a number at the end, as
    // "level" does in "level3".
    struct Row {
        const char* key;
        SettingType type;
        std::int32_t missingInt;
        const char* missingText;
        bool numbered;
    };
    // Rows are compared with kSettings by position, so a new setting needs its row at the same
    // place in both lists. Only platform.density (-1) and platform.ghost (1) read as something
    // other than 0 or empty text when missing.
    const Row expected[] = {
        {"level", SettingType::Int, 0, "", true},
        {"loadlevel", SettingType::Text, 0, "", false},
        {"mode", SettingType::Text, 0, "", false},
        {"carno", SettingType::Int, 0, "", false},
        {"music", SettingType::Text, 0, "", false},
        {"sound", SettingType::Text, 0, "", false},
        {"lastscore", SettingType::Int, 0, "", false},
        {"finalscore", SettingType::Int, 0, "", false},
        {"oneway", SettingType::Int, 0, "", false},
        {"twoway", SettingType::Int, 0, "", false},
        {"timetrial", SettingType::Int, 0, "", false},
        {"freemode", SettingType::Int, 0, "", false},
        {"policemode", SettingType::Int, 0, "", false},
        {"loc", SettingType::Int, 0, "", true},
        {"Car", SettingType::Int, 0, "", true},
        {"hint", SettingType::Int, 0, "", false},
        {"smash", SettingType::Int, 0, "", false},
        {"MagnetCount", SettingType::Int, 0, "", false},
        {"platform.tip.controls", SettingType::Int, 0, "", false},
        {"platform.density", SettingType::Int, -1, "", false},
        {"last.way", SettingType::Text, 0, "", false},
        {"last.road", SettingType::Text, 0, "", false},
        {"last.location", SettingType::Text, 0, "", false},
        {"last.level", SettingType::Int, 0, "", false},
        {"last.bike", SettingType::Int, 0, "", false},
        {"platform.renderscale", SettingType::Int, 0, "", false},
        {"platform.tiltSensitivity", SettingType::Thousandths, 0, "", false},
        {"platform.tiltCalibration", SettingType::Thousandths, 0, "", false},
        {"platform.steering", SettingType::Text, 0, "", false},
        {"platform.ghost", SettingType::Int, 1, "", false},
    };
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists and
    // could read past the end of a shorter one.
    ASSERT_EQ(std::size(save::kSettings), std::size(expected));
    std::set<std::string_view> keys;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const save::Setting& s = *save::kSettings[i];
        const Row& want = expected[i];
        SCOPED_TRACE(want.key);
        EXPECT_EQ(s.key, want.key);
        EXPECT_EQ(s.type, want.type);
        EXPECT_EQ(s.missingInt, want.missingInt);
        EXPECT_EQ(s.missingText, want.missingText);
        EXPECT_EQ(s.numbered, want.numbered);
        EXPECT_FALSE(s.holds.empty()) << "says what it holds";
        // insert reports false when the key is already in the set, which reveals a second
        // declaration.
        EXPECT_TRUE(keys.insert(s.key).second) << "declared twice";
    }
}

TEST(SettingsKeys, AKeyReadsItsDeclaredDefaultWhenMissingOrOfTheOtherType) {
    SettingsStore store = SettingsStore::inMemory();
    EXPECT_EQ(save::readInt(store, save::density), -1);
    EXPECT_EQ(save::readText(store, save::music), "");
    // Text that looks like a number is not converted: "40" under an integer key reads as the
    // default -1, just as if it were missing.
    store.setString(save::density, "40");
    store.setInt(save::music, 1);
    EXPECT_EQ(save::readInt(store, save::density), -1);
    EXPECT_EQ(save::readText(store, save::music), "");
    // Writing the declared type replaces the value of the other type, and the key reads normally
    // again.
    store.setInt(save::density, 40);
    store.setString(save::music, save::off);
    EXPECT_EQ(save::readInt(store, save::density), 40);
    EXPECT_EQ(save::readText(store, save::music), "off");
}

// Cash must be strictly greater than the price, so a purchase always leaves at least 1. This
// applies to a price of 0 too: it is refused with 0 cash and accepted with 1.
TEST(SettingsCash, OnlyMoreThanThePriceBuys) {
    struct Case {
        std::int32_t cash;
        int price;
        bool bought;
        std::int32_t cashAfter;
    };
    const Case cases[] = {
        {500, 500, false, 500},  // equal is not enough
        {499, 500, false, 499},
        {501, 500, true, 1},     // one more buys, and leaves that one
        {30000, 2500, true, 27500},
        {0, 0, false, 0},
        {1, 0, true, 1},
        {0, 1000, false, 0},
        {100, -50, false, 100},  // a negative price would create cash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cash " + std::to_string(c.cash) + ", price " + std::to_string(c.price));
        SettingsStore store = SettingsStore::inMemory();
        store.setInt(save::lastscore, c.cash);
        EXPECT_EQ(save::spendCash(store, "loc2", c.price), c.bought);
        EXPECT_EQ(store.getInt(save::lastscore, -1), c.cashAfter);
        // A purchase stores 1 under the item's key.
        EXPECT_EQ(store.getInt("loc2", -1), c.bought ? 1 : -1);  // refused: nothing written
        // affords must give the same answer as spendCash, so that what is offered matches what can
        // be bought.
        EXPECT_EQ(save::affords(c.cash, c.price), c.bought);
        if (c.price >= 0) {
            // The shortfall includes the extra 1 that the strict rule asks for: 500 cash against a
            // price of 500 is 1 short, and 499 is 2 short. Negative prices are left out because
            // the formula has no meaning for them.
            EXPECT_EQ(save::cashMissing(c.cash, c.price), c.bought ? 0 : c.price + 1 - c.cash);
        }
    }
}

TEST(SettingsCash, BankingAddsTheRideScoreToTheCash) {
    struct Case {
        // An empty optional means the key is never written, which is different from storing 0.
        std::optional<std::int32_t> finalscore;
        std::optional<std::int32_t> lastscore;
        std::int32_t expected;
    };
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {120, 500, 620},
        {120, std::nullopt, 120},  // first ride: no cash yet
        {std::nullopt, std::nullopt, 0},
        {most - 5, 10, most},  // stops at the largest value instead of wrapping to a debt
    };
    for (const Case& c : cases) {
        SettingsStore store = SettingsStore::inMemory();
        if (c.finalscore) store.setInt(save::finalscore, *c.finalscore);
        if (c.lastscore) store.setInt(save::lastscore, *c.lastscore);
        save::bankRide(store);
        // With both keys missing the cash must read 0, not the -1 default, so banking writes the
        // key even when there is nothing to add.
        EXPECT_EQ(store.getInt(save::lastscore, -1), c.expected);
        // Banking reads the ride score without clearing it: 120 is still stored after the cash has
        // become 620.
        EXPECT_EQ(store.getInt(save::finalscore, 0), c.finalscore.value_or(0));
    }
}

}  // namespace

TEST(SettingsRenderScale, APercentFixesTheScaleAndAnythingElseIsAutomatic) {
    struct Case {
        std::optional<std::int32_t> percent;
        const char* text;  // stored instead of a number when set
        std::optional<float> fixed;
        bool warned;
    };
    // Whole percents from 25 to 100 are accepted, and 70 becomes 0.70. Missing and 0 both mean
    // automatic and log nothing; anything else also falls back to automatic but logs one line.
    const Case cases[] = {
        {std::nullopt, nullptr, std::nullopt, false},  // never chosen
        {0, nullptr, std::nullopt, false},             // automatic, chosen
        {25, nullptr, 0.25f, false},
        {70, nullptr, 0.70f, false},
        {100, nullptr, 1.0f, false},
        {24, nullptr, std::nullopt, true},
        {101, nullptr, std::nullopt, true},
        {-70, nullptr, std::nullopt, true},
        {std::nullopt, "70", std::nullopt, true},  // a string is not a percent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? std::string(c.text) : c.percent ? std::to_string(*c.percent) : "missing");
        SettingsStore store = SettingsStore::inMemory();
        if (c.percent) store.setInt(save::renderscale, *c.percent);
        if (c.text) store.setString(save::renderscale, c.text);
        // Created after the store is filled, so the line count covers only the call below.
        engine::LogCapture log;
        const std::optional<float> fixed = save::fixedRenderScale(store);
        // Stops the test on a mismatch, since the comparison below dereferences both optionals.
        ASSERT_EQ(fixed.has_value(), c.fixed.has_value());
        if (fixed) {
            EXPECT_FLOAT_EQ(*fixed, *c.fixed);
        }
        EXPECT_EQ(log.lines().size(), c.warned ? 1u : 0u);
    }
}
