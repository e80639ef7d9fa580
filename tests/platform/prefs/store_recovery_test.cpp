#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_test_support.hpp"

namespace {

using engine::OpenStatus;
using engine::SettingsStore;
using prefs_test::exists;
using prefs_test::rawValue;
using prefs_test::readFile;
using prefs_test::writeFile;
namespace fs = std::filesystem;

// A store whose file and newest backup hold cash 600 (the backup taken at the second
// session's first write) and whose older backup holds 500, spread over enough pages
// that cutting the file loses some.
struct SeededStore {
    // Two sessions are needed to get two generations of backup. The inner block closes the first
    // one, so the second open is not refused as already in use.
    SeededStore() {
        {
            auto opened = SettingsStore::open({path});
            opened.store.setInt("lastscore", 500);
            // 200 texts of 40 characters are 8000 bytes of values alone, more than one 4096-byte
            // page can hold.
            for (int i = 0; i < 200; ++i) opened.store.setString("filler" + std::to_string(i), std::string(40, 'x'));
        }
        auto opened = SettingsStore::open({path});
        // The first write of this session moves the backup with 500 on to ".bak.1" and leaves one
        // with 600 as ".bak".
        opened.store.setInt("lastscore", 600);
    }

    // A log and index beside the file, as a crash leaves them.
    void addCompanions() const {
        // Call this after the damage is done. The damages that use SQL open the file through
        // SQLite, which should not meet these made-up companions first.
        writeFile(path + "-wal", "wal left by the crash");
        writeFile(path + "-shm", "index left by the crash");
    }

    // The one database file set aside in the folder; empty when there is none.
    std::string aside() const {
        std::string found;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            const std::string name = entry.path().string();
            // The log and index are set aside with the same mark in their names, so they are
            // skipped by their endings to leave the database file alone.
            if (name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                EXPECT_TRUE(found.empty()) << "more than one file set aside";
                found = name;
            }
        }
        return found;
    }

    // Looks up the name of the file set aside, so it gives the right text only after the open that
    // moved the file.
    std::string damagedMessage(const std::string& detail, const std::string& outcome) const {
        return "Your saved progress at " + path + " was damaged (" + detail + ") and has been set aside as " +
               aside() + "; " + outcome;
    }

    // The order of these three members matters: path is built from dir, and backup from path. All
    // are ready before the constructor body opens the store.
    prefs_test::TempDir dir;
    std::string path = dir.file("progress.db");
    std::string backup = path + ".bak";
};

// The fixed seed makes every call of the same size return the same bytes, so a failure can be
// repeated.
std::string randomBytes(std::size_t size) {
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
    return bytes;
}

void writeRandom(const std::string& path) { writeFile(path, randomBytes(16384)); }

// One way to spoil a store file. apply receives the path of the closed database, and detail is the
// reason the message must give in brackets.
struct Damage {
    const char* name;
    std::function<void(const std::string&)> apply;
    const char* detail;
};

// Every damage gets its own SeededStore. Whatever the cause, the outcome must be the same: the
// file and its companions moved aside unchanged, 600 restored, and both backups left as they were;
// only the reason in the message differs.
TEST(StoreRecovery, SetsADamagedFileAsideWithItsCompanionsAndRestoresTheBackup) {
    const Damage damages[] = {
        {"truncated", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); },
         "it failed its integrity check"},
        {"random bytes", writeRandom, "it is not a database"},
        {"zero length", [](const std::string& p) { fs::resize_file(p, 0); }, "it was empty"},
        {"another program's database",
         [](const std::string& p) {
             // Without the removal the SQL would alter the seeded store, and its own table and
             // rows would still be there.
             fs::remove(p);
             prefs_test::rawExec(p, "PRAGMA application_id = 42; CREATE TABLE scores(x); INSERT INTO scores VALUES(1);");
         },
         "it belongs to another program"},
        {"an unmarked database with tables",
         [](const std::string& p) {
             // The new file sets no application id, so it differs from the case above: here the
             // tables alone must show that it is not ours.
             fs::remove(p);
             prefs_test::rawExec(p, "CREATE TABLE notes(x);");
         },
         "it belongs to another program"},
        // Our mark on other contents: a trigger could swallow every write, a view hang the load.
        {"a trigger that eats writes",
         [](const std::string& p) {
             // This runs on the seeded file, whose application id stays right, so the open has to
             // look at the schema and not just at the mark.
             prefs_test::rawExec(p, "CREATE TRIGGER eat AFTER INSERT ON settings BEGIN DELETE FROM settings; END;");
         },
         "its contents are not lanesplit's"},
        {"an extra view", [](const std::string& p) { prefs_test::rawExec(p, "CREATE VIEW loop AS SELECT 1;"); },
         "its contents are not lanesplit's"},
        {"a settings table of the wrong shape",
         [](const std::string& p) { prefs_test::rawExec(p, "DROP TABLE settings; CREATE TABLE settings(key);"); },
         "its contents are not lanesplit's"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        SeededStore seeded;
        damage.apply(seeded.path);
        seeded.addCompanions();
        // Read before the open, which moves the file away, and after the damage, so that the copy
        // set aside can be compared byte for byte.
        const std::string damagedBytes = readFile(seeded.path);

        auto opened = SettingsStore::open({seeded.path});
        EXPECT_EQ(opened.status, OpenStatus::Recovered);
        const std::string aside = seeded.aside();
        ASSERT_FALSE(aside.empty());
        // Comparing the whole vector demands exactly one message as well as its full wording.
        EXPECT_EQ(opened.messages, std::vector<std::string>{seeded.damagedMessage(
                                       damage.detail, "restored the last good backup from " + seeded.backup + ".")});
        EXPECT_EQ(opened.store.getInt("lastscore", 0), 600);
        EXPECT_TRUE(opened.store.persistent());
        EXPECT_EQ(readFile(aside), damagedBytes);
        // The companions take the new name of the database plus their own ending, so the three
        // files still belong together.
        EXPECT_EQ(readFile(aside + "-wal"), "wal left by the crash");
        EXPECT_TRUE(exists(aside + "-shm"));
        EXPECT_EQ(rawValue(seeded.backup, "lastscore"), "600");  // the bad file never reached the backup
        // Still 500: recovering must not move the generations on, or a second recovery would have
        // one fewer old state to go back to.
        EXPECT_EQ(rawValue(seeded.backup + ".1", "lastscore"), "500");
    }
}

// The main file is always random bytes here and only the state of the backups varies. With the
// newest one bad the older gives 500; with none usable the store is empty and the default -1 comes
// back.
TEST(StoreRecovery, TriesTheBackupsNewestFirstAndKeepsTheOnesThatCannotHelp) {
    struct Case {
        const char* name;
        std::function<void(const SeededStore&)> spoilBackups;
        // Pieces the single message must contain. The full text cannot be fixed in advance because
        // the names of the files kept include a date.
        std::vector<std::string> told;
        std::int32_t cash;  // -1: from the beginning
    };
    const Case cases[] = {
        {"no backup", [](const SeededStore& s) { fs::remove(s.backup); fs::remove(s.backup + ".1"); },
         {"there is no backup, so the game starts from the beginning."}, -1},
        {"newest damaged, older good", [](const SeededStore& s) { writeRandom(s.backup); },
         {"could not be used either (it is not a database) and is kept as ", "restored the last good backup from "}, 500},
        {"both damaged", [](const SeededStore& s) { writeRandom(s.backup); writeRandom(s.backup + ".1"); },
         {"could not be used either (it is not a database) and is kept as ", "so the game starts from the beginning."}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeededStore seeded;
        writeRandom(seeded.path);
        const std::string newestBackup = readFile(seeded.backup);
        c.spoilBackups(seeded);
        // Stays empty when there is no backup, which skips the search for a kept copy further
        // down.
        const std::string spoiled = exists(seeded.backup) ? readFile(seeded.backup) : "";

        auto opened = SettingsStore::open({seeded.path});
        EXPECT_EQ(opened.status, OpenStatus::Recovered);
        ASSERT_EQ(opened.messages.size(), 1u);
        for (const std::string& part : c.told) EXPECT_NE(opened.messages[0].find(part), std::string::npos) << opened.messages[0];
        EXPECT_EQ(opened.store.getInt("lastscore", -1), c.cash);
        // The recovered store must take writes again, and this first one also leads to the new
        // backup checked at the end of the round.
        opened.store.setInt("lastscore", 3);
        EXPECT_EQ(rawValue(seeded.path, "lastscore"), "3");
        // A backup that could not help is kept under a dated name, never written over.
        if (!spoiled.empty()) {
            bool kept = false;
            for (const auto& entry : fs::directory_iterator(fs::path(seeded.path).parent_path())) {
                // The name alone is not enough: the bytes must match too, so a file that was
                // renamed and then written over does not count.
                kept = kept || (entry.path().string().find(".unusable-") != std::string::npos && readFile(entry.path()) == spoiled);
            }
            EXPECT_TRUE(kept);
        }
        EXPECT_EQ(prefs_test::rawQuery(seeded.backup, "PRAGMA quick_check"), "ok");  // a fresh, good backup
    }
}

// A store deleted or lost on its own is brought back from its backup; "Reset progress"
// is how a player starts afresh. A log left behind alone is set aside first, so it is
// never replayed onto the restored file.
TEST(StoreRecovery, AMissingFileIsRestoredFromTheNewestBackup) {
    SeededStore seeded;
    fs::remove(seeded.path);
    seeded.addCompanions();
    auto opened = SettingsStore::open({seeded.path});
    EXPECT_EQ(opened.status, OpenStatus::Recovered);
    EXPECT_EQ(opened.messages, std::vector<std::string>{"Your saved progress at " + seeded.path +
                                                        " was missing; restored the last good backup from " + seeded.backup + "."});
    EXPECT_EQ(opened.store.getInt("lastscore", -1), 600);
    EXPECT_TRUE(opened.store.persistent());
    bool orphanKept = false;
    for (const auto& entry : fs::directory_iterator(fs::path(seeded.path).parent_path())) {
        orphanKept = orphanKept || (entry.path().string().find(".orphan-") != std::string::npos &&
                                    readFile(entry.path()) == "wal left by the crash");
    }
    EXPECT_TRUE(orphanKept);
    EXPECT_EQ(rawValue(seeded.backup + ".1", "lastscore"), "500");
}

// A backup is refreshed only from a store that holds every key the backup holds:
// no key is ever deleted, so a store without one has lost progress.
TEST(StoreRecovery, NeverRefreshesTheBackupFromAStoreThatHoldsLess) {
    SeededStore seeded;
    // This folder does not exist yet; opening the store creates it.
    const std::string other = seeded.dir.file("other/progress.db");
    {
        auto opened = SettingsStore::open({other});
        opened.store.setInt("Car5", 1);
    }
    // The backup is now a sound store, but with a key, Car5, that the seeded file lacks. Nothing
    // in it is damaged, so only a comparison of the keys can stop the refresh.
    fs::copy_file(other, seeded.backup, fs::copy_options::overwrite_existing);
    {
        auto opened = SettingsStore::open({seeded.path});
        ASSERT_EQ(opened.status, OpenStatus::Opened);
        // In the seeding, the first write of a session refreshed the backup. Here neither the
        // first nor the second write may do so.
        opened.store.setInt("lastscore", 700);
        opened.store.setInt("lastscore", 701);
    }
    EXPECT_EQ(rawValue(seeded.backup, "Car5"), "1");
    EXPECT_EQ(rawValue(seeded.backup + ".1", "lastscore"), "500") << "no generation moved either";
}

TEST(StoreRecovery, LeavesAFileOfANewerGameUntouched) {
    SeededStore seeded;
    // A newer layout sums its contents its own way.
    ASSERT_TRUE(prefs_test::rawExec(seeded.path, "PRAGMA user_version = 5; UPDATE checksum SET crc = 1"));
    const std::string before = readFile(seeded.path);

    auto opened = SettingsStore::open({seeded.path});
    EXPECT_EQ(opened.status, OpenStatus::InMemory);
    ASSERT_EQ(opened.messages.size(), 1u);
    EXPECT_NE(opened.messages[0].find("newer version"), std::string::npos) << opened.messages[0];
    EXPECT_TRUE(opened.store.problem().has_value());
    opened.store.setInt("lastscore", 1);
    EXPECT_EQ(readFile(seeded.path), before);
    EXPECT_TRUE(seeded.aside().empty());
}

// A regular file stands where the path needs a folder, so creating the folders must fail. The open
// still returns a usable store that merely lacks persistence.
TEST(StoreRecovery, RunsInMemoryWhenItsFolderCannotBeMade) {
    prefs_test::TempDir dir;
    writeFile(dir.file("blocker"), "a file where the folder should be");
    const std::string path = dir.file("blocker") + "/lanesplit/progress.db";

    auto opened = SettingsStore::open({path});
    EXPECT_EQ(opened.status, OpenStatus::InMemory);
    ASSERT_EQ(opened.messages.size(), 1u);
    EXPECT_TRUE(opened.messages[0].starts_with("Progress cannot be saved: cannot create the folder ")) << opened.messages[0];
    EXPECT_FALSE(exists(dir.file("blocker") + ".lock"));
    // The problem is reported from the start, before any write has had a chance to fail.
    ASSERT_TRUE(opened.store.problem().has_value());
    EXPECT_TRUE(opened.store.problem()->starts_with("Progress cannot be saved"));
    EXPECT_FALSE(opened.store.persistent());
    opened.store.setString("mode", "snow");  // the game runs on
    EXPECT_EQ(opened.store.getString("mode", ""), "snow");
}

}  // namespace

namespace {

// Damage aimed where it used to pass unnoticed: every byte of the file header and of the
// used part of the page holding the settings rows, each flipped in its lowest bit and
// inverted whole. Each open must give back the saved values exactly (the file as it was,
// or the backup), or run in memory leaving the file untouched; never a changed value, and
// the backup always survives.
TEST(StoreRecovery, EveryDamagedByteOfTheHeaderOrTheSettingsIsCaughtOrHarmless) {
    engine::LogCapture quiet;
    prefs_test::TempDir seedDir;
    const std::string seedPath = seedDir.file("progress.db");
    {
        auto opened = SettingsStore::open({seedPath});
        opened.store.setInt("lastscore", 123456);
        opened.store.setInt("Car2", 1);
        opened.store.setInt("level3", 1);
        opened.store.setString("mode", "desert");
    }
    // Read only after the block has closed the store, so the main file holds the rows by itself.
    // The rounds below copy it without a log.
    const std::string good = readFile(seedPath);
    const std::string goodBackup = readFile(seedPath + ".bak");
    ASSERT_FALSE(goodBackup.empty());

    // The used part of the page that holds "desert": its header, cell pointers and cells.
    const std::size_t pageSize = 4096;
    const std::size_t page = good.find("desert") / pageSize;
    // Page 0 starts with the 100-byte file header, so the page offsets used below, counted from
    // the page's first byte, fit only later pages.
    ASSERT_GT(page, 0u);
    const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(good[at]); };
    const std::size_t start = page * pageSize;
    // SQLite stores these as two bytes, high byte first: the number of cells at offset 3 and the
    // start of the cell content at offset 5. For four cells the bytes are 0 and 4, and 0 * 256 + 4
    // = 4.
    const std::size_t cells = byteAt(start + 3) * 256u + byteAt(start + 4);
    const std::size_t content = byteAt(start + 5) * 256u + byteAt(start + 6);
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < 100; ++i) offsets.push_back(i);
    // A leaf page has an 8-byte header followed by a 2-byte pointer per cell, so four cells give 8
    // + 2 * 4 = 16 bytes. The unused gap between the pointers and the content is left out.
    for (std::size_t i = 0; i < 8 + 2 * cells; ++i) offsets.push_back(start + i);
    for (std::size_t i = content; i < pageSize; ++i) offsets.push_back(start + i);

    int tried = 0, sameFile = 0, restored = 0, untouched = 0;
    for (const std::size_t offset : offsets) {
        // For the d of "desert", 0x64, the two masks give 0x65, a neighbouring letter, and 0x9b,
        // which is not ASCII.
        for (const unsigned char mask : {0x01, 0xff}) {
            ++tried;
            prefs_test::TempDir dir;
            const std::string path = dir.file("progress.db");
            std::string damaged = good;
            damaged[offset] = static_cast<char>(damaged[offset] ^ mask);
            writeFile(path, damaged);
            // Each round starts from a new folder with one damaged byte and an intact backup, so
            // the result depends on that byte alone.
            writeFile(path + ".bak", goodBackup);
            SCOPED_TRACE("byte " + std::to_string(offset) + " ^ " + std::to_string(mask));
            auto opened = SettingsStore::open({path});
            const SettingsStore& s = opened.store;
            // Reached for example at byte 63, the low byte of the user version in the file header:
            // 2 ^ 0x01 = 3 looks like a file of a newer game, which must stay as it is.
            if (opened.status == OpenStatus::InMemory) {
                ++untouched;
                EXPECT_EQ(readFile(path), damaged);
            } else {
                // Opened means the changed byte had no effect on the data, otherwise the backup
                // stood in. Both must give the same four values, so only the counter tells them
                // apart.
                ++(opened.status == OpenStatus::Opened ? sameFile : restored);
                EXPECT_EQ(s.getInt("lastscore", -1), 123456);
                EXPECT_EQ(s.getInt("Car2", -1), 1);
                EXPECT_EQ(s.getInt("level3", -1), 1);
                EXPECT_EQ(s.getString("mode", ""), "desert");
            }
            EXPECT_EQ(readFile(path + ".bak"), goodBackup);
        }
    }
    // The three outcomes add up to the number tried. They are printed and not asserted, because
    // only the values and the untouched files are required, not how often each outcome occurs.
    std::printf("damaged bytes: %d tried; the file as it was %d, restored from the backup %d, "
                "in memory with the file untouched %d\n",
                tried, sameFile, restored, untouched);
}

}  // namespace

namespace {

// A killed session whose last writes live only in the log: the file holds cash 10, the
// newest backup (made at the session's first write) 11, the log 11 to 20.
struct KilledWithALog {
    KilledWithALog() {
        {
            auto opened = SettingsStore::open({path});
            for (std::int32_t cash = 1; cash <= 10; ++cash) opened.store.setInt("lastscore", cash);
        }
        const pid_t child = fork();
        if (child == 0) {
            auto opened = SettingsStore::open({path, std::chrono::hours(1)});  // no checkpoint before the kill
            for (std::int32_t cash = 11; cash <= 20; ++cash) opened.store.setInt("lastscore", cash);
            raise(SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        for (const char* name : {"", "-wal", "-shm", ".bak", ".bak.1"}) files.emplace_back(name, readFile(path + name));
    }
    // The folder as the kill left it, with the log replaced.
    void lay(const std::string& at, const std::optional<std::string>& log) const {
        for (const auto& [name, bytes] : files) {
            if (name != "-wal" && name != "-shm") writeFile(at + name, bytes);
        }
        if (log) writeFile(at + "-wal", *log);
    }
    std::string wal() const { return files[1].second; }

    prefs_test::TempDir dir;
    std::string path = dir.file("progress.db");
    std::vector<std::pair<std::string, std::string>> files;
};

// Losing or damaging the log after a kill may cost the writes it alone held, as a power
// cut would, but never those the newest backup holds: a store left older than its own
// newest backup is restored from it, and the player is told.
TEST(StoreRecovery, ADamagedOrLostLogNeverRollsBackBehindTheNewestBackup) {
    engine::LogCapture quiet;
    const KilledWithALog killed;
    const std::string wal = killed.wal();
    ASSERT_GT(wal.size(), 32u + 10u * (24u + 4096u)) << "the ten writes should be in the log";
    ASSERT_EQ(rawValue(killed.path + ".bak", "lastscore"), "11");
    constexpr std::size_t kFrame = 24 + 4096;
    struct Case {
        std::string name;
        std::optional<std::string> log;  // none: the log is deleted
    };
    std::vector<Case> cases = {{"deleted", std::nullopt}, {"emptied", std::string()}};
    for (std::size_t cut = 32; cut < wal.size(); cut += kFrame / 2) cases.push_back({"cut at " + std::to_string(cut), wal.substr(0, cut)});
    std::vector<std::size_t> flips;
    for (std::size_t i = 0; i < 32; ++i) flips.push_back(i);                               // the log's header
    for (std::size_t f = 32; f + kFrame <= wal.size(); f += kFrame) {
        for (std::size_t i = 0; i < 24; i += 2) flips.push_back(f + i);                     // each frame's header
        for (std::size_t i = 24; i < kFrame; i += 1031) flips.push_back(f + i);             // and some of its page
    }
    for (const std::size_t at : flips) {
        std::string damaged = wal;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        cases.push_back({"byte " + std::to_string(at) + " flipped", damaged});
    }
    int asItWas = 0, shorter = 0, restored = 0;
    for (std::size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].name);
        const std::string path = killed.dir.file("case" + std::to_string(n));
        killed.lay(path, cases[n].log);
        auto opened = SettingsStore::open({path});
        const std::int32_t cash = opened.store.getInt("lastscore", -1);
        EXPECT_TRUE(opened.store.persistent());
        if (!opened.messages.empty()) {
            ++restored;
            EXPECT_EQ(opened.status, OpenStatus::Recovered);
            EXPECT_EQ(cash, 11) << opened.messages[0];
            EXPECT_NE(opened.messages[0].find("restored the last good backup"), std::string::npos) << opened.messages[0];
        } else {
            ++(cash == 20 ? asItWas : shorter);
            EXPECT_GE(cash, 11) << "rolled back behind the newest backup without a word";
            EXPECT_LE(cash, 20);
        }
    }
    std::printf("damaged logs: %zu cases; the store as it was %d, a shorter log at or past the backup %d, "
                "restored from the backup with a message %d, rolled back without a word 0\n",
                cases.size(), asItWas, shorter, restored);
}

}  // namespace
