/*
 * Exercises a key-value settings store through its public calls and, from the outside, through raw
 * SQL on its database file. One test uses in-memory stores to check typed reads and defaults; the
 * others open a file in a temporary folder and look at its set-up, delayed checkpoints, a second
 * open, an older layout and damage. An open returns a status, messages and a store, and the store
 * holds its file until it is destroyed, so inner scopes close one before the file is opened again.
 * Tests that depend on time pass in a hand-moved clock instead of sleeping.
 */
#include "platform/prefs/settings_store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "platform/log/log.hpp"
#include "platform/prefs/store_test_support.hpp"

namespace {

using engine::OpenStatus;
using engine::SettingsStore;
using engine::StoreOptions;
using prefs_test::TempDir;

// Nothing in these tests stores this number, so reading it back proves that the default was
// returned.
constexpr std::int32_t kMissing = -77;

// One key written, then read back as both types.
struct ReadCase {
    const char* name;
    std::optional<std::int32_t> writtenInt;
    std::optional<std::string> writtenText;
    std::int32_t expectInt;
    std::string expectText;
};

TEST(SettingsStore, ReadsBackItsTypeAndTheCallersDefaultOtherwise) {
    const ReadCase cases[] = {
        {"int", 42, std::nullopt, 42, "dflt"},
        {"int zero is a value", 0, std::nullopt, 0, "dflt"},
        {"int minimum", std::numeric_limits<std::int32_t>::min(), std::nullopt, std::numeric_limits<std::int32_t>::min(), "dflt"},
        {"int maximum", std::numeric_limits<std::int32_t>::max(), std::nullopt, std::numeric_limits<std::int32_t>::max(), "dflt"},
        {"text", std::nullopt, "on", kMissing, "on"},
        {"text that looks like a number", std::nullopt, "15", kMissing, "15"},
        {"empty text is a value", std::nullopt, "", kMissing, ""},
        {"missing", std::nullopt, std::nullopt, kMissing, "dflt"},
        {"int then text: the last type wins", 5, "grass", kMissing, "grass"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each row keeps a value left under "key" by one row from answering for
        // the next, which the missing row depends on.
        SettingsStore store = SettingsStore::inMemory();
        // The integer goes in first, so the row with both values ends as text: after 5 and then
        // "grass", getInt must fall back to the default.
        if (c.writtenInt) store.setInt("key", *c.writtenInt);
        if (c.writtenText) store.setString("key", *c.writtenText);
        EXPECT_EQ(store.getInt("key", kMissing), c.expectInt);
        EXPECT_EQ(store.getString("key", "dflt"), c.expectText);
    }
}

TEST(SettingsStore, KeepsEveryWriteAcrossReopen) {
    TempDir dir;
    const StoreOptions options{dir.file("progress.db")};
    {
        auto opened = SettingsStore::open(options);
        ASSERT_EQ(opened.status, OpenStatus::Opened);
        EXPECT_TRUE(opened.messages.empty());
        EXPECT_TRUE(opened.store.persistent());
        opened.store.setInt("lastscore", 1200);
        opened.store.setInt("lastscore", 900);  // the last write wins
        opened.store.setString("mode", "desert");
        opened.store.setString("music", "");
        opened.store.setInt("carno", -1);
        opened.store.setString("switch", "off");
        opened.store.setInt("switch", 1);  // a key may change its type
        // The explicit length keeps the zero byte and the b after it; built from the bare literal,
        // the string would end after the a and the read below would prove nothing about embedded
        // zeros.
        opened.store.setString("name", std::string("a\0b", 3));
    }
    auto reopened = SettingsStore::open(options);
    ASSERT_EQ(reopened.status, OpenStatus::Opened);
    EXPECT_TRUE(reopened.messages.empty());
    const SettingsStore& store = reopened.store;
    EXPECT_EQ(store.getInt("lastscore", 0), 900);
    EXPECT_EQ(store.getString("mode", ""), "desert");
    EXPECT_EQ(store.getString("music", "dflt"), "");
    EXPECT_EQ(store.getInt("carno", 0), -1);
    EXPECT_EQ(store.getInt("switch", 0), 1);
    EXPECT_EQ(store.getString("switch", "dflt"), "dflt");
    EXPECT_EQ(store.getString("name", ""), std::string("a\0b", 3));
    EXPECT_EQ(store.getInt("never written", kMissing), kMissing);
}

TEST(SettingsStore, RunsWriteAheadLoggingWithNormalSyncAndItsMarks) {
    TempDir dir;
    auto opened = SettingsStore::open({dir.file("progress.db")});
    const engine::StorePragmas pragmas = opened.store.pragmas();
    EXPECT_EQ(pragmas.journalMode, "wal");
    EXPECT_EQ(pragmas.synchronous, 1);
    EXPECT_GT(pragmas.walAutocheckpoint, 0);
    EXPECT_LT(pragmas.walAutocheckpoint, 1000);  // smaller than SQLite's default
    EXPECT_GT(pragmas.busyTimeoutMs, 0);
    EXPECT_EQ(pragmas.applicationId, 0x4C53504C);
    EXPECT_EQ(pragmas.userVersion, 4);
}

TEST(SettingsStore, FoldsWritesIntoTheFileOnlyOnceTheDelayHasPassed) {
    using namespace std::chrono_literals;
    TempDir dir;
    const std::string path = dir.file("progress.db");
    prefs_test::HandClock clock;
    auto opened = SettingsStore::open({.path = path, .checkpointDelay = 300ms, .clock = clock.source()});
    opened.store.setInt("lastscore", 321);
    opened.store.poll();
    // The fold is due at exactly 300 ms: at 299 the poll must leave the log alone, and the one
    // further millisecond below must set it off.
    clock.advance(299ms);
    opened.store.poll();
    EXPECT_GT(std::filesystem::file_size(path + "-wal"), 0u) << "checkpointed before its time";

    clock.advance(1ms);
    opened.store.poll();
    opened.store.finishBackgroundWork();
    // Size zero asks for more than a finished checkpoint: the log must also be cut back, since a
    // checkpoint in SQLite can leave the -wal file at its old length.
    EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);
    // The database file alone now holds the write, as after a power cut.
    const std::string copy = dir.file("copy.db");
    std::filesystem::copy_file(path, copy);
    EXPECT_EQ(prefs_test::rawValue(copy, "lastscore"), "321");
}

// A browser page that is hidden or left copies the file away at once: a lazily kept
// running score must be in it by then, not a delay later.
TEST(SettingsStore, SaveNowPutsALazilyKeptWriteIntoTheFileAtOnce) {
    using namespace std::chrono_literals;
    TempDir dir;
    const std::string path = dir.file("progress.db");
    prefs_test::HandClock clock;
    auto opened = SettingsStore::open({.path = path, .checkpointDelay = 2s, .clock = clock.source()});
    // The key is marked before its write, and the clock is never advanced, so the poll below finds
    // the value not yet due and the file still without a row for it.
    opened.store.writeLazily("finalscore");
    opened.store.setInt("finalscore", 7);
    opened.store.poll();
    EXPECT_TRUE(opened.store.lazyPending());
    EXPECT_EQ(prefs_test::rawValue(path, "finalscore"), std::nullopt) << "kept lazily until due";

    EXPECT_TRUE(opened.store.saveNow());
    EXPECT_FALSE(opened.store.lazyPending());
    EXPECT_EQ(prefs_test::rawValue(path, "finalscore"), "7");
}

TEST(SettingsStore, RefusesASecondGameOnTheSameStore) {
    TempDir dir;
    const StoreOptions options{dir.file("progress.db")};
    {
        auto first = SettingsStore::open(options);
        ASSERT_EQ(first.status, OpenStatus::Opened);
        first.store.setInt("lastscore", 70);

        // The first store is still alive here, which is what makes this open fail; the caller
        // nevertheless gets a store object it can write to.
        auto second = SettingsStore::open(options);
        EXPECT_EQ(second.status, OpenStatus::AlreadyInUse);
        ASSERT_EQ(second.messages.size(), 1u);
        EXPECT_NE(second.messages[0].find("already running"), std::string::npos) << second.messages[0];
        EXPECT_FALSE(second.store.persistent());
        second.store.setInt("lastscore", 5);  // stays in the second game's memory

        EXPECT_EQ(first.store.getInt("lastscore", 0), 70);
        first.store.setInt("lastscore", 71);
    }
    auto third = SettingsStore::open(options);
    EXPECT_EQ(third.status, OpenStatus::Opened);
    // 71 shows two things at once: the refused store's 5 never reached the file, and the first
    // store went on saving after the second open.
    EXPECT_EQ(third.store.getInt("lastscore", 0), 71);
}

// A store written before the checksum: same table, same keys, opened as good and given one.
TEST(SettingsStore, AStoreWithoutAChecksumOpensAndGetsOne) {
    TempDir dir;
    const std::string path = dir.file("progress.db");
    // Builds the older layout by hand: user_version 1, no checksum table, and kind 0 for the
    // integer row and 1 for the text row, matching the getInt and getString calls below.
    ASSERT_TRUE(prefs_test::rawExec(path,
                                    "PRAGMA journal_mode = WAL;"
                                    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                                    "INSERT INTO settings VALUES('lastscore', 0, 4200), ('mode', 1, 'snow');"
                                    "PRAGMA application_id = 1280528460; PRAGMA user_version = 1;"));
    {
        auto opened = SettingsStore::open({path});
        EXPECT_EQ(opened.status, OpenStatus::Opened);
        EXPECT_TRUE(opened.messages.empty());
        EXPECT_EQ(opened.store.getInt("lastscore", kMissing), 4200);
        EXPECT_EQ(opened.store.getString("mode", ""), "snow");
        EXPECT_EQ(opened.store.pragmas().userVersion, 4);
    }
    // The file as it was before it was sealed is kept beside it.
    std::string kept;
    // The kept copy's name goes on after the dash with a part this test does not know, so the
    // folder is searched by prefix.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
        if (entry.path().filename().string().starts_with("progress.db.layout1-")) kept = entry.path().string();
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(prefs_test::rawQuery(kept, "PRAGMA user_version"), "1");
    EXPECT_EQ(prefs_test::rawValue(kept, "lastscore"), "4200");
    EXPECT_TRUE(prefs_test::rawQuery(path, "SELECT crc FROM checksum").has_value());
    // From now on the checksum guards it: a change behind the store's back is damage.
    prefs_test::rawExec(path, "UPDATE settings SET value = 9999 WHERE key = 'lastscore'");
    // The raw update changed the value to 9999 but left the stored checksum as it was, so the two
    // disagree at this open.
    EXPECT_EQ(SettingsStore::open({path}).status, OpenStatus::Recovered);
}

// Each shape is written over the file as the previous pass left it: the store opened in a pass
// closes at its end, before the next raw update. The loop therefore also covers a store that is
// recovered several times in a row. The carno row is not damaged itself, and reading 3 shows that
// the other keys are still there after the restore.
TEST(SettingsStore, TakesAStoredValueOfTheWrongShapeAsDamageAndRestoresTheBackup) {
    TempDir dir;
    const std::string path = dir.file("progress.db");
    {
        auto opened = SettingsStore::open({path});
        opened.store.setInt("lastscore", 10);
        opened.store.setInt("carno", 3);
    }
    // Rows no write of ours makes; an integer beyond 32 bits would be banked over as 0.
    const char* const shapes[] = {"NULL", "1.5", "'ten'", "x'00'", "4294967296"};
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        const std::string update = std::string("UPDATE settings SET value = ") + shape + " WHERE key = 'lastscore'";
        prefs_test::rawQuery(path, update.c_str());
        auto opened = SettingsStore::open({path});
        EXPECT_EQ(opened.status, OpenStatus::Recovered);
        EXPECT_EQ(opened.store.getInt("lastscore", kMissing), 10) << "from the backup";
        EXPECT_EQ(opened.store.getInt("carno", kMissing), 3);
    }
}

}  // namespace
