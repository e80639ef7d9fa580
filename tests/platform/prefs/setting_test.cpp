// A declared key read with its own default, and a float kept as thousandths.
#include "platform/prefs/setting.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "platform/prefs/settings_store.hpp"

namespace {

using engine::SettingsStore;

constexpr engine::Setting kGain = engine::thousandthsKey("test.gain", "a gain");

TEST(Setting, ThousandthsReadAsTheirFloatAndNothingElseReadsAtAll) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> storedInt;
        const char* storedText;
        // An empty optional here means the read must report nothing, which sets the missing and
        // text rows apart from the zero row, where a stored 0 must come back as 0.0.
        std::optional<float> read;
    };
    const Case cases[] = {
        {"missing", std::nullopt, nullptr, std::nullopt},
        {"text there", std::nullopt, "1.5", std::nullopt},  // not ours: whoever reads keeps its value
        {"whole", 2000, nullptr, 2.0f},
        {"fraction", 1250, nullptr, 1.25f},
        {"negative", -300, nullptr, -0.3f},
        {"zero", 0, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsStore store = SettingsStore::inMemory();
        if (c.storedInt) store.setInt(kGain, *c.storedInt);
        if (c.storedText) store.setString(kGain, c.storedText);
        const std::optional<float> read = engine::readThousandths(store, kGain);
        // A mismatch ends the test at this point, so c.read below is dereferenced only when both
        // sides hold a value.
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (read) {
            EXPECT_FLOAT_EQ(*read, *c.read);
        }
    }
}

TEST(Setting, AFloatIsStoredAsItsNearestThousandth) {
    EXPECT_EQ(engine::toThousandths(1.0f), 1000);
    // 1.2346 is 1234.6 thousandths, so plain truncation would give 1234 and fail here.
    EXPECT_EQ(engine::toThousandths(1.2346f), 1235);
    EXPECT_EQ(engine::toThousandths(-0.3f), -300);
    // -0.4 thousandths rounds to 0, where rounding down would give -1.
    EXPECT_EQ(engine::toThousandths(-0.0004f), 0);
}

}  // namespace
