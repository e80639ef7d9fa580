// The table of best rides: kept with the settings, in their transactions, summed,
// checked, backed up and recovered with them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_contents.hpp"
#include "platform/prefs/store_test_support.hpp"

namespace {

using engine::OpenStatus;
using engine::SettingsStore;
using prefs_test::rawExec;
using prefs_test::rawQuery;

// Each byte is the seed plus seven times its index, cut to eight bits: seed 1 gives 1, 8, 15, and
// at index 37 the sum 260 wraps to 4. Equal arguments rebuild equal bytes, so tests compare
// against a fresh call instead of keeping a copy, and two seeds differ at every index, so one ride
// cannot pass for another.
std::vector<std::uint8_t> rideBytes(std::uint8_t seed, std::size_t size = 3000) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

TEST(StoreRides, ABestRideIsKeptBesideTheSettingsAndReadBackAfterAReopen) {
    prefs_test::TempDir dir;
    const std::string path = dir.file("progress.db");
    {
        // The inner scope destroys this store before the path is opened again, so the later checks
        // read what reached the file and not values still held in memory.
        auto opened = SettingsStore::open({path});
        EXPECT_FALSE(opened.store.keptRide("oneway"));
        EXPECT_TRUE(opened.store.keepRide("oneway", 420, rideBytes(1)));
        EXPECT_TRUE(opened.store.keepRide("level3", 77, rideBytes(2, 10)));
        EXPECT_TRUE(opened.store.keepRide("oneway", 500, rideBytes(3)));  // a better one replaces it
        // A ride is not a setting: no setting reads it, none writes it.
        EXPECT_EQ(opened.store.getString("oneway", "none"), "none");
        // One byte over 4 MiB (4,194,305 bytes) is refused with false, and the checks after the
        // reopen confirm that the refusal left no row behind.
        EXPECT_FALSE(opened.store.keepRide("huge", 1, std::vector<std::uint8_t>((4u << 20) + 1)));
    }
    auto opened = SettingsStore::open({path});
    ASSERT_EQ(opened.status, OpenStatus::Opened) << (opened.messages.empty() ? "" : opened.messages[0]);
    const auto oneway = opened.store.keptRide("oneway");
    // Stops the test here when the ride is absent, since the next lines dereference the optional.
    ASSERT_TRUE(oneway);
    EXPECT_EQ(oneway->score, 500);
    EXPECT_EQ(oneway->replay, rideBytes(3));
    ASSERT_TRUE(opened.store.keptRide("level3"));
    EXPECT_EQ(opened.store.keptRide("level3")->replay, rideBytes(2, 10));
    EXPECT_FALSE(opened.store.keptRide("huge"));
    // Four calls leave two rows: the second "oneway" replaced the first in place, and "huge" was
    // never stored.
    EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM rides"), "2");
}

// Held writes (a banking frame) reach the file together, in one transaction.
TEST(StoreRides, HeldWritesAndTheRideReachTheFileInOneTransaction) {
    prefs_test::TempDir dir;
    const std::string path = dir.file("progress.db");
    auto opened = SettingsStore::open({path});
    // Written before the hold, so the file already has a value and a batch count to compare with.
    opened.store.setInt("lastscore", 10);
    const auto batchesBefore = rawQuery(path, "SELECT batches FROM checksum");
    opened.store.holdWrites();
    const SettingsStore::Entry bank[] = {{"lastscore", 510}, {"level2", 1}};
    opened.store.setMany(bank);
    opened.store.keepRide("level1", 500, rideBytes(4));
    // rawQuery uses a connection of its own, which sees only committed data, so this zero also
    // rules out a commit made early, during the hold.
    EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM rides"), "0") << "nothing is written while held";
    EXPECT_EQ(rawQuery(path, "SELECT value FROM settings WHERE key = 'lastscore'"), "10");
    opened.store.releaseWrites();
    EXPECT_EQ(rawQuery(path, "SELECT count(*) FROM rides"), "1");
    EXPECT_EQ(rawQuery(path, "SELECT value FROM settings WHERE key = 'lastscore'"), "510");
    // Two settings and one ride make three changes but raise the count by one; a commit for each
    // call would raise it further.
    EXPECT_EQ(std::stoi(*rawQuery(path, "SELECT batches FROM checksum")), std::stoi(*batchesBefore) + 1);
}

// A ride changed behind the store's back is damage, and the backup brings the ride back.
TEST(StoreRides, ARideDamagedOnDiskIsSetAsideAndTheBackupRestoresIt) {
    struct Case {
        const char* name;
        const char* sql;
        const char* detail;
    } cases[] = {
        {"bytes changed", "UPDATE rides SET replay = x'00' WHERE key = 'oneway'", "its contents do not match their checksum"},
        {"score as text", "UPDATE rides SET score = 'lots' WHERE key = 'oneway'", "the best ride \"oneway\" holds a value lanesplit cannot read"},
        {"table rebuilt with row ids",
         "CREATE TABLE copy AS SELECT * FROM rides; DROP TABLE rides; ALTER TABLE copy RENAME TO rides;",
         "its contents are not lanesplit's"},
    };
    // Every case gets its own folder and a newly seeded store, so damage and set-aside files from
    // one case cannot reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs_test::TempDir dir;
        const std::string path = dir.file("progress.db");
        {
            auto opened = SettingsStore::open({path});
            opened.store.setInt("lastscore", 5);
            opened.store.keepRide("oneway", 300, rideBytes(5));
        }  // closing brings the backup up to date, ride and all
        ASSERT_TRUE(rawExec(path + ".bak", "SELECT 1"));
        // Proves that the backup holds the ride before the damage is done. rawQuery does not
        // create files, so a missing backup gives no value and fails here.
        EXPECT_EQ(rawQuery(path + ".bak", "SELECT score FROM rides WHERE key = 'oneway'"), "300");
        // The SQL bypasses the store, so the checksum row keeps the sum of the old contents. The
        // rebuilt table holds the same values, but CREATE TABLE AS SELECT carries over no primary
        // key, so only its shape gives it away.
        ASSERT_TRUE(rawExec(path, c.sql));
        auto opened = SettingsStore::open({path});
        EXPECT_EQ(opened.status, OpenStatus::Recovered);
        ASSERT_EQ(opened.messages.size(), 1u);
        EXPECT_NE(opened.messages[0].find(c.detail), std::string::npos) << opened.messages[0];
        const auto ride = opened.store.keptRide("oneway");
        ASSERT_TRUE(ride);
        EXPECT_EQ(ride->score, 300);
        EXPECT_EQ(ride->replay, rideBytes(5));
    }
}

// A store of the layout before the rides table (as the last game left it) opens with its
// settings and its count of writes, and gets the table.
TEST(StoreRides, AStoreWithoutTheRidesTableGetsItAndKeepsItsCountOfWrites) {
    prefs_test::TempDir dir;
    const std::string path = dir.file("progress.db");
    const engine::store_contents::Rows rows = {{"lastscore", std::int32_t{4200}}, {"mode", std::string("snow")}};
    // The 3 and the 17 must equal the user_version and batches written below, and the rows must
    // match the inserted ones, or the sum would not fit the file and the open would not report
    // Opened.
    const std::uint32_t crc = engine::store_contents::checksum(3, 17, rows);
    // Builds the older file by hand. Kind 0 goes with the integer row and kind 1 with the text
    // row, matching the types in rows.
    ASSERT_TRUE(rawExec(path, ("PRAGMA journal_mode = WAL;"
                               "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                               "INSERT INTO settings VALUES('lastscore', 0, 4200), ('mode', 1, 'snow');"
                               "CREATE TABLE checksum(id INTEGER PRIMARY KEY CHECK (id = 1), crc INTEGER NOT NULL, "
                               "batches INTEGER NOT NULL DEFAULT 0);"
                               "INSERT INTO checksum VALUES(1, " + std::to_string(crc) + ", 17);"
                               "PRAGMA application_id = 1280528460; PRAGMA user_version = 3;").c_str()));
    {
        auto opened = SettingsStore::open({path});
        EXPECT_EQ(opened.status, OpenStatus::Opened) << (opened.messages.empty() ? "" : opened.messages[0]);
        EXPECT_EQ(opened.store.getInt("lastscore", 0), 4200);
        EXPECT_EQ(opened.store.getString("mode", ""), "snow");
        EXPECT_EQ(opened.store.pragmas().userVersion, 4);
        // Moving from version 3 to 4 is not counted as a batch, so the number is still 17 until
        // the ride is kept.
        EXPECT_EQ(rawQuery(path, "SELECT batches FROM checksum"), "17");
        opened.store.keepRide("oneway", 1, rideBytes(6, 4));
    }
    // A second open checks that the upgraded file, with its new sum, is accepted as it stands and
    // not recovered from a backup.
    auto reopened = SettingsStore::open({path});
    EXPECT_EQ(reopened.status, OpenStatus::Opened) << (reopened.messages.empty() ? "" : reopened.messages[0]);
    ASSERT_TRUE(reopened.store.keptRide("oneway"));
    // 17 plus the one keepRide; neither closing nor reopening adds to the count.
    EXPECT_EQ(rawQuery(path, "SELECT batches FROM checksum"), "18");
}

}  // namespace
