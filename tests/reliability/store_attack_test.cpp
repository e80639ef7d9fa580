// The settings store attacked on purpose through the real program: each row damages
// a store holding real progress (or gives the program a bad path or option), runs
// `lanesplit --headless --script FILE --store PATH`, and checks what the player is told
// and what the store and each backup hold afterwards.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/store_test_support.hpp"
#include "reliability/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using reliability::count;
using reliability::filesStartingWith;
using reliability::Bend;
using reliability::Launch;
using reliability::ProgramRun;
using reliability::runProgram;
using prefs_test::rawExec;
using prefs_test::rawValue;
using prefs_test::readFile;
using prefs_test::writeFile;

// Builds a store by a real run of the program, harms it or its surroundings between runs, and
// judges the next run by its exit code, its two outputs and the files it leaves. Progress does the
// seeding, and the tables of cases pair a way to do harm with the message it should bring. Cases
// that share a table start from a Progress of their own where the store is changed, so one row's
// damage does not reach the next. The tests that need a game still alive while they act fork it
// themselves, because runProgram returns after the program has ended.
const char* const kSeed = "pref lastscore int 123456\npref Car2 int 1\npref level3 int 1\npref mode string desert\n";
const char* const kRead = "print pref lastscore\nprint pref mode\nprint pref Car2\nprint pref level3\n";
// The closing brace is part of the text so that a longer number, such as 1234567, does not match.
const std::string kCash = "{\"pref\":\"lastscore\",\"int\":123456}";
const std::string kNoCash = "{\"pref\":\"lastscore\",\"missing\":true}";

// A folder with progress.db holding the progress, and its backup.
struct Progress {
    // The members below are ready by the time this body runs. The checks are EXPECT because
    // gtest's ASSERT macros return from the function, which a constructor does not allow. The
    // second one matters to the restore tests: without a backup from the seed run they would have
    // nothing to bring back.
    Progress() {
        const ProgramRun seeded = runProgram({{"--store", path}, kSeed, dir.file(""), {}});
        EXPECT_EQ(seeded.exitCode, 0) << seeded.err;
        EXPECT_EQ(rawValue(backup, "lastscore"), "123456") << "the seed run left no backup";
    }
    // The order of these members matters: each initialiser uses ones declared above it, and
    // members are set up in the order they are declared.
    prefs_test::TempDir dir;
    std::string folder = dir.file("");
    std::string path = dir.file("progress.db");
    std::string backup = path + ".bak";
};

// Changes chosen bits of one byte and leaves the file's length alone. An exclusive or with a
// non-zero mask is sure to change the byte, whatever it held, while writing a fixed value might
// store what was already there.
void flipByte(const std::string& path, std::size_t offset, unsigned char mask) {
    std::string bytes = readFile(path);
    ASSERT_LT(offset, bytes.size());
    // SQLite keeps its header numbers with the highest byte first. Byte 47 is the lowest of the
    // schema format, so mask 0x40 turns a valid 1 to 4 into 65 to 68. Byte 61 is worth 65536 per
    // unit in the user version, so mask 0x01 moves a small layout number up by 65536; that row
    // still expects the header to be called damaged, not the store to be called newer.
    bytes[offset] = static_cast<char>(bytes[offset] ^ mask);
    writeFile(path, bytes);
}

// One row: the harm done to a fresh Progress and the state expected after the next run. The text
// in told is searched for as a part of the output, so a row may give just the beginning of a
// message.
struct Attack {
    const char* name;
    std::function<void(Progress&)> damage;
    std::string told;       // in standard error
    bool progressKept;      // the program read the cash back
    std::string backupHolds = "123456";  // "lastscore" of progress.db.bak afterwards; "" when it must be gone
};

TEST(StoreAttacks, DamageIsSetAsideAndTheGoodBackupRestoredNeverOverwritten) {
    const std::string damaged = "was damaged (";
    const std::string restored = "restored the last good backup from ";
    const Attack attacks[] = {
        {"1. cut to 1 byte", [](Progress& p) { fs::resize_file(p.path, 1); }, damaged + "it is not a database", true},
        {"2. last byte cut", [](Progress& p) { fs::resize_file(p.path, fs::file_size(p.path) - 1); }, damaged, true},
        {"2. value bytes changed behind the store",
         [](Progress& p) { rawExec(p.path, "UPDATE settings SET value = 'lode' WHERE key = 'mode'"); },
         damaged + "its contents do not match their checksum", true},
        {"3. damaged store, backup from a newer version",
         [](Progress& p) {
             fs::resize_file(p.path, 1);
             // The checksum is made wrong along with the version, yet the row expects the message
             // about a newer version. The version therefore has to be judged before the checksum,
             // or the backup would be reported as damaged.
             rawExec(p.backup, "PRAGMA user_version = 9; UPDATE checksum SET crc = 1");
         },
         "comes from a newer lanesplit) and is kept as", false, ""},
        {"3. damaged store, damaged backup",
         [](Progress& p) {
             fs::resize_file(p.path, 1);
             // This is SQLite's opening mark without the zero byte that ends it. The real mark
             // takes 16 bytes, so the file is too short to be a database although it begins like
             // one.
             writeFile(p.backup, "SQLite format 3");
         },
         "could not be used either (it is not a database) and is kept as", false, ""},
        {"5. header bytes 44-47 (schema format)", [](Progress& p) { flipByte(p.path, 47, 0x40); }, damaged, true},
        {"5. header bytes 60-63 (layout number)", [](Progress& p) { flipByte(p.path, 61, 0x01); }, damaged + "its header is damaged", true},
        {"6. cash stored as a real number, layout without checksum",
         [](Progress& p) {
             // Dropping the checksum table and setting the layout to 1 takes the checksum out of
             // play, so the 1.5 has to be caught by looking at the type of the value itself.
             rawExec(p.path, "DROP TABLE checksum; DROP TABLE rides; PRAGMA user_version = 1; "
                            "UPDATE settings SET value = 1.5 WHERE key = 'lastscore'");
         },
         damaged + "the setting \"lastscore\" holds a value lanesplit cannot read", true},
        {"6. cash stored as 2^40", [](Progress& p) { rawExec(p.path, "UPDATE settings SET value = 1099511627776 WHERE key = 'lastscore'"); },
         damaged, true},
        {"11. store deleted: the backup brought back", [](Progress& p) { fs::remove(p.path); },
         "was missing; restored the last good backup from", true},
        {"4. an empty database in its place", [](Progress& p) {
             // The old file goes first, so that the statement below makes a new database instead
             // of changing the one that holds the progress.
             fs::remove(p.path);
             rawExec(p.path, "PRAGMA user_version = 0");
         },
         damaged + "it is an empty database, without lanesplit's tables", true},
        {"5. the table rebuilt with row ids",
         [](Progress& p) {
             // CREATE TABLE AS copies the columns and rows but no primary key, other constraint or
             // WITHOUT ROWID. The values are all still right, so the fault has to be found in the
             // shape of the table.
             rawExec(p.path, "CREATE TABLE copy AS SELECT * FROM settings; DROP TABLE settings; "
                             "ALTER TABLE copy RENAME TO settings;");
         },
         damaged + "its contents are not lanesplit's", true},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        Progress progress;
        // Taken before the damage, because some rows change the backup too.
        const std::string goodBackup = readFile(progress.backup);
        attack.damage(progress);
        const ProgramRun run = runProgram({{"--store", progress.path}, kRead, progress.folder, {}});
        // Damage to the store is no reason to stop: the game is expected to start and end normally
        // whether or not the progress could be brought back.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(attack.told), std::string::npos) << run.err;
        if (attack.progressKept) {
            EXPECT_NE(run.err.find(restored + progress.backup), std::string::npos) << run.err;
            EXPECT_NE(run.out.find(kCash), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("{\"pref\":\"mode\",\"string\":\"desert\"}"), std::string::npos) << run.out;
        } else {
            EXPECT_NE(run.out.find(kNoCash), std::string::npos) << run.out;
        }
        // Each message carries this prefix, so counting it catches both a repeated message and a
        // second, different one.
        EXPECT_EQ(count(run.err, "lanesplit: "), 1u) << "one message, printed once: " << run.err;
        if (attack.backupHolds.empty()) {
            EXPECT_FALSE(prefs_test::exists(progress.backup)) << "the backup that could not be used is set aside";
        } else {
            EXPECT_EQ(rawValue(progress.backup, "lastscore"), attack.backupHolds);
        }
        // The good backup's bytes are still somewhere in the folder: restored, kept or set aside.
        bool goodCopyKept = false;
        // The prefix also matches progress.db and progress.db.bak themselves, so a store restored
        // byte for byte counts as a surviving copy, as does the backup left in place.
        for (const std::string& file : filesStartingWith(progress.folder, "progress.db")) {
            goodCopyKept = goodCopyKept || (readFile(file) == goodBackup);
        }
        // Rows with an empty backupHolds have spoilt the backup themselves, so no file can still
        // equal the bytes read at the start.
        EXPECT_TRUE(goodCopyKept || attack.backupHolds.empty()) << "the good backup was lost";
        // Names with these prefixes would be half-made files of a recovery; none may stay behind
        // once it has ended.
        EXPECT_TRUE(filesStartingWith(progress.folder, "progress.db.restore").empty());
        EXPECT_TRUE(filesStartingWith(progress.folder, "progress.db.new").empty());
        // The next start takes the store as it is now.
        const ProgramRun again = runProgram({{"--store", progress.path}, kRead, progress.folder, {}});
        // Recovery has to leave a store that passes the program's own checks. An empty error
        // output shows that the second start neither repairs nor reports anything.
        EXPECT_EQ(again.err, "") << "the store the program left is not taken as good";
    }
}

// Two ways past a lock that is tied to a file name: reach the store under another name, or take
// the lock file away. Both newcomers must be turned away while the first game lives.
TEST(StoreAttacks, ASecondGameThroughALinkOrAfterTheLockFileWentIsRefused) {
    Progress progress;
    // The first game: holds the store until it is killed below, however fast it runs (an
    // optimised build gets through 1000 s of the menu in a third of a second).
    const pid_t first = fork();
    // The child leaves through exec or _exit. A plain exit would run the test program's own exit
    // handlers a second time and could flush its copied output buffers.
    if (first == 0) {
        if (chdir(progress.folder.c_str()) != 0) _exit(126);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(LANESPLIT_BINARY, LANESPLIT_BINARY, "--headless", "--store", progress.path.c_str(), "--seconds", "1000000",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Its lock appears once it has opened the store.
    for (int i = 0; i < 2000 && !prefs_test::exists(progress.path + ".lock"); ++i) usleep(5000);
    // The lock file's name may show up a moment before the game has finished taking the store, so
    // it gets 0.3 s more. The wait above gives up after 2000 steps of 5 ms, about 10 s.
    usleep(300000);
    // A lock name built from the path as typed would be link.db.lock here, which nobody holds. The
    // refusal shows that the two names are recognised as one store.
    fs::create_symlink(progress.path, progress.folder + "/link.db");
    const ProgramRun throughLink = runProgram({{"--store", progress.folder + "/link.db"}, kRead, progress.folder, {}});
    // On Linux, removing the name does not disturb a file the first game has open, but a newcomer
    // could create and lock a new file under that name. Being refused all the same means the lock
    // file is not the sole guard.
    fs::remove(progress.path + ".lock");
    const ProgramRun lockGone = runProgram({{"--store", progress.path}, kRead, progress.folder, {}});
    // Comes before the checks, so the game is gone whatever they find. SIGKILL cannot be caught,
    // so the long run does not have to cooperate.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    for (const ProgramRun* run : {&throughLink, &lockGone}) {
        // Exit code 1 is the program's own refusal; a child that could not be started would give
        // 127 through runProgram.
        EXPECT_EQ(run->exitCode, 1) << run->err;
        EXPECT_NE(run->err.find("Another lanesplit is already running"), std::string::npos) << run->err;
    }
}

TEST(StoreAttacks, ASizeLimitOrAFullDiskKeepsTheGameRunningAndTheProgressReadable) {
    {
        SCOPED_TRACE("8. file-size limit during a ride");
        Progress progress;
        // The limit of 65536 bytes holds for each file the program writes, so the store may grow
        // to 64 KiB in the middle of the ride. runProgram puts SIGXFSZ back to its default, which
        // kills a process that crosses the limit, so the exit code of 0 below shows that the
        // program deals with the signal itself.
        const ProgramRun run = runProgram({{"--store", progress.path},
                                    "seconds 3.5\ncall endelss\ncall onew\ncall nextbtn\ncall grass\ncall locNext\n"
                                    "seconds 1\nhold throttle\nseconds 30\nprint scene\nprint pref lastscore\n",
                                    progress.folder,
                                    rlim_t{65536}});
        EXPECT_EQ(run.exitCode, 0) << "the game must run on: " << run.err;
        EXPECT_NE(run.out.find("\"scene\":\"gameplay\""), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("Progress cannot be saved: the file has reached its size limit"), std::string::npos) << run.err;
        // The ride's banking may have gone in before the limit bit; nothing saved is lost.
        for (const std::string& file : {progress.path, progress.backup}) {
            // The ride may add to the amount, so the seeded 123456 is a lower bound. A missing
            // value becomes 0 and fails the check instead of ending the test with an exception.
            EXPECT_GE(std::stoi(rawValue(file, "lastscore").value_or("0")), 123456) << file;
            EXPECT_EQ(rawValue(file, "Car2"), "1") << file;
        }
    }
    {
        SCOPED_TRACE("9. no room at start-up");
        Progress progress;
        // With a limit of 0 the program cannot write a byte to an ordinary file. Its output still
        // arrives, since pipes are not limited, and the script is there because runProgram writes
        // it before the fork, outside the limit.
        const ProgramRun run = runProgram({{"--store", progress.path}, kRead, progress.folder, rlim_t{0}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("Progress cannot be saved"), std::string::npos) << run.err;
        EXPECT_NE(run.out.find(kCash), std::string::npos) << "the saved progress is still shown: " << run.out;
        // Read straight from the files, so this covers what is on disk and not just what the
        // program printed.
        EXPECT_EQ(rawValue(progress.path, "lastscore"), "123456");
        EXPECT_EQ(rawValue(progress.backup, "lastscore"), "123456");
        EXPECT_TRUE(filesStartingWith(progress.folder, "progress.db.restore").empty());
        EXPECT_TRUE(filesStartingWith(progress.folder, "progress.db.new").empty());
    }
}

// A passing fault while a damaged store is being recovered (a size limit, a full disk,
// a backup another user owns) retires nothing: the run says it cannot save and why,
// and once the fault is gone the next start restores the backup.
TEST(StoreAttacks, AFaultDuringRecoveryRetiresNoBackupAndTheNextStartRestoresIt) {
    // One passing fault, with the means to make it and to take it away again. The size limit and
    // the user are not applied here but handed to runProgram, which sets them in the child.
    struct Fault {
        const char* name;
        // May also move the store by changing path and backup in the Progress it is given; the
        // checks read those members afterwards.
        std::function<bool(Progress&)> apply;  // false: it cannot be made here
        // Takes away the fault and leaves the store damaged, so the next start still has something
        // to recover.
        std::function<void(Progress&)> clear;
        std::optional<rlim_t> fileSizeLimit;
        std::optional<uid_t> user;
        std::string told;
        bool cashShown;  // the backup's progress is shown during the fault
    };
    // Static, so the lambdas in the table can name it without capturing anything.
    static constexpr uid_t nobody = 65534;
    const Fault faults[] = {
        {"file-size limit of 8 KiB", [](Progress&) { return true; }, [](Progress&) {}, rlim_t{8192}, {},
         "holds your progress, but it cannot be put in place now (cannot write ", true},
        {"a full disk",
         [](Progress& p) {
             // The store's folder on a small disk of its own, filled up once the store is damaged.
             const std::string disk = p.dir.file("disk");
             fs::create_directory(disk);
             // Mounting needs rights that an ordinary user or a container may lack; the row is
             // then skipped instead of failing.
             if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) return false;
             for (const auto& entry : fs::directory_iterator(p.folder)) {
                 if (entry.path().filename().string().starts_with("progress.db")) {
                     // Copied and then removed because a rename does not work from one file system
                     // to another. The store was cut to 1 byte before this, so it arrives damaged.
                     fs::copy_file(entry.path(), disk + "/" + entry.path().filename().string());
                     fs::remove(entry.path());
                 }
             }
             // From here on the paths lead to the small disk, while folder still names the
             // ordinary one. The script therefore goes to a place that has room.
             p.path = disk + "/progress.db";
             p.backup = p.path + ".bak";
             std::ofstream ballast(disk + "/ballast", std::ios::binary);
             const std::string block(4096, 'x');
             // Writes 4 KiB blocks until one fails, which is the sign that the 256 KiB disk is
             // full. Removing this file is how the fault is cleared.
             while (ballast.write(block.data(), block.size())) {
             }
             return true;
         },
         [](Progress& p) { fs::remove(fs::path(p.path).parent_path() / "ballast"); }, {}, {},
         "holds your progress, but it cannot be put in place now (cannot write ", true},
        {"a backup another user owns, unreadable",
         [](Progress& p) {
             // The program will run as another user, who must be able to enter this folder and
             // create files in it.
             fs::permissions(p.folder, fs::perms::all);
             for (const auto& entry : fs::directory_iterator(p.folder)) {
                 if (chown(entry.path().c_str(), nobody, nobody) != 0) return false;
             }
             // The folder goes to the other user and the backup back to root. Everything the run
             // needs is then within its reach except the one file it should restore from.
             if (chown(p.folder.c_str(), nobody, nobody) != 0 || chown(p.backup.c_str(), 0, 0) != 0) return false;
             // Root reads files whatever their permissions, so this has an effect because the run
             // is made under the other user's id.
             fs::permissions(p.backup, fs::perms::none);
             return true;
         },
         [](Progress& p) { fs::permissions(p.backup, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read); },
         {}, nobody, "cannot be read now (Permission denied)", false},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        Progress progress;
        const std::string goodBackup = readFile(progress.backup);
        // The damage is done before the fault is made, so the program meets both at once and the
        // copy on the small disk is the damaged one.
        fs::resize_file(progress.path, 1);
        if (!fault.apply(progress)) {
            std::printf("%s: cannot be made here, not tried\n", fault.name);
            // Goes on with the other rows, which may not need the rights this one lacked.
            continue;
        }
        // Worked out after apply, which may have moved the store to another folder.
        const std::string folder = fs::path(progress.path).parent_path().string();
        const ProgramRun during = runProgram({{"--store", progress.path}, kRead, progress.folder, fault.fileSizeLimit},
                                             {{}, fault.user});
        EXPECT_EQ(during.exitCode, 0) << during.err;
        EXPECT_NE(during.err.find(fault.told), std::string::npos) << during.err;
        EXPECT_NE(during.err.find("lanesplit tries again at the next start"), std::string::npos) << during.err;
        // In the first two rows the backup can be read but not put in place, so its amount is
        // shown. In the third it cannot even be read, and the setting is reported as missing.
        EXPECT_NE(during.out.find(fault.cashShown ? kCash : kNoCash), std::string::npos) << during.out;
        // Compared byte for byte, so rewriting the backup with the same contents in another form
        // would fail too. The test can read it in the third row because it runs as root there.
        EXPECT_EQ(readFile(progress.backup), goodBackup) << "the backup is left as it was";
        EXPECT_TRUE(filesStartingWith(folder, "progress.db.bak.unusable-").empty());
        EXPECT_TRUE(filesStartingWith(folder, "progress.db.restore").empty());
        fault.clear(progress);
        // The limit is left out this time but the user stays the same, so the third row recovers
        // through the changed permission and not through root's rights.
        const ProgramRun after = runProgram({{"--store", progress.path}, kRead, progress.folder, {}}, {{}, fault.user});
        EXPECT_EQ(after.exitCode, 0) << after.err;
        EXPECT_NE(after.err.find("restored the last good backup from " + progress.backup), std::string::npos) << after.err;
        EXPECT_NE(after.out.find(kCash), std::string::npos) << after.out;
        // Differs just for the row that mounted a disk. It has to be released before progress goes
        // out of scope, or the temporary folder would still hold a mounted disk when it is
        // removed.
        if (folder != progress.folder) umount2(folder.c_str(), MNT_DETACH);
    }
}

// A store whose name leaves no room for a dated suffix is still set aside (under a
// shortened name) and its backup restored.
TEST(StoreAttacks, ADamagedStoreWithALongNameIsSetAsideUnderAShorterOne) {
    prefs_test::TempDir dir;
    const std::string folder = dir.file("");
    // Linux allows 255 bytes in a file name, which leaves 20 here. The ".corrupt-" mark takes 9 of
    // them, leaving 11 for the date and anything else, while short endings such as ".bak" still
    // fit.
    const std::string path = dir.file(std::string(232, 'p') + ".db");  // 235 characters
    ASSERT_EQ(runProgram({{"--store", path}, kSeed, folder, {}}).exitCode, 0);
    fs::resize_file(path, 1);
    const ProgramRun run = runProgram({{"--store", path}, kRead, folder, {}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("restored the last good backup"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(kCash), std::string::npos) << run.out;
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The size of 1 byte shows that the file set aside is the damaged store itself and not a
        // copy of something else.
        if (name.find(".corrupt-") != std::string::npos) keptAside = fs::file_size(entry.path()) == 1 && name.size() <= 255;
    }
    EXPECT_TRUE(keptAside);
}

// Logout, Ctrl+C and a closed terminal end the game as its window's close does: the
// store is closed (no log left behind) and the backup holds the last write.
TEST(StoreAttacks, AStopSignalClosesTheStoreAndRefreshesTheBackup) {
    // The two kinds of run reach different loops in the program, and a signal has to be noticed in
    // both.
    struct Case {
        const char* name;
        int signal;
        bool scripted;  // a script command under way, or the plain headless loop
    };
    const Case cases[] = {{"SIGTERM in a script", SIGTERM, true}, {"SIGINT in a script", SIGINT, true},
                          {"SIGHUP in a script", SIGHUP, true}, {"SIGTERM headless", SIGTERM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress progress;
        const std::string script = progress.folder + "/long.txt";
        // The two settings are a frame apart, so a backup made after the first would still hold
        // 123456. Finding 999 there means it was refreshed later. The long wait at the end keeps
        // the game running until the signal comes.
        writeFile(script, "pref Car3 int 1\nframes 1\npref lastscore int 999\nseconds 1000000\n");
        // The plain run plays no script, so its backup must keep the seeded amount.
        const std::string want = c.scripted ? "999" : "123456";
        const pid_t game = fork();
        if (game == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            if (c.scripted) {
                execl(LANESPLIT_BINARY, LANESPLIT_BINARY, "--headless", "--store", progress.path.c_str(), "--script",
                      script.c_str(), static_cast<char*>(nullptr));
            } else {
                execl(LANESPLIT_BINARY, LANESPLIT_BINARY, "--headless", "--store", progress.path.c_str(), "--seconds",
                      "1000000", static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        // Riding on once the last write is in the store (the menu's, headless: its "level0").
        const std::string key = c.scripted ? "lastscore" : "level0";
        const std::string value = c.scripted ? "999" : "1";
        // Polls the store from outside for up to 2000 steps of 5 ms. A signal sent before the
        // value is stored would leave the checks below looking for something that was not yet
        // written.
        for (int i = 0; i < 2000 && rawValue(progress.path, key) != value; ++i) usleep(5000);
        usleep(100000);
        kill(game, c.signal);
        int status = 0;
        waitpid(game, &status, 0);
        // A process killed by the signal's default action has no exit code. This tells such a
        // death from a game that caught the signal and ended by itself.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        // Follows the shell's habit: 143 for SIGTERM (15), 130 for SIGINT (2) and 129 for SIGHUP
        // (1).
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        // SQLite removes its write-ahead log when the last connection closes properly, so a log
        // still there points to a store left open.
        EXPECT_FALSE(prefs_test::exists(progress.path + "-wal")) << "the store was not closed";
        EXPECT_EQ(rawValue(progress.backup, "lastscore"), want);
        // The amount alone could match by chance in the plain run, where it does not change. Equal
        // batch counts tie the backup to the store's latest state.
        EXPECT_EQ(prefs_test::rawQuery(progress.backup, "SELECT batches FROM checksum"),
                  prefs_test::rawQuery(progress.path, "SELECT batches FROM checksum"))
            << "the backup is as new as the store";
    }
}

// Each bad path must be reported and the run carried on in memory, without a file or folder
// appearing as a side effect.
TEST(StoreAttacks, PathsAreTakenAsTypedAndNothingIsCreatedBesideThem) {
    prefs_test::TempDir dir;
    const std::string folder = dir.file("");
    fs::create_directory(dir.file("adir"));
    // Opening a link to nothing with the create flag would make the file it points to, which is
    // what mustNotExist looks for.
    fs::create_symlink(dir.file("nowhere.db"), dir.file("dangling.db"));
    // The same trap laid at the lock file: following it would create lock-target, somewhere the
    // player did not name.
    fs::create_symlink(dir.file("lock-target"), dir.file("locked.db.lock"));
    struct Case {
        const char* name;
        std::string store;
        std::string told;
        std::vector<std::string> mustNotExist;
    };
    const Case cases[] = {
        {"a folder as the store", dir.file("adir"), "is a folder, not a file", {dir.file("adir.lock")}},
        {"a folder that does not exist", dir.file("missing/sub/p.db"), "the folder " + dir.file("missing/sub") + " does not exist",
         {dir.file("missing")}},
        {"a link to nothing as the store", dir.file("dangling.db"), "is a link to nothing", {dir.file("nowhere.db")}},
        {"a link as the lock file", dir.file("locked.db"), "is a link, which lanesplit does not follow", {dir.file("lock-target")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runProgram({{"--store", c.store}, "pref lastscore int 5\nprint pref lastscore\n", folder, {}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("Progress cannot be saved: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
        // The value is set and read back in one run, so it can be shown even though nothing is
        // saved.
        EXPECT_NE(run.out.find("\"int\":5"), std::string::npos) << "the run goes on in memory";
        for (const std::string& path : c.mustNotExist) {
            // symlink_status looks at the name itself and does not follow it, so a link to nothing
            // left at this path would be noticed as well.
            EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path << " was created";
        }
    }
    // A name that looks like an address is a file name, for the library as for us.
    const ProgramRun uri = runProgram({{"--store", "file:foo.db"}, "pref lastscore int 5\n", folder, {}});
    EXPECT_EQ(uri.exitCode, 0) << uri.err;
    // The name is relative and the program runs in this folder. Read as an SQLite URI it would
    // open foo.db instead, which the next check rules out.
    EXPECT_EQ(rawValue(dir.file("file:foo.db"), "lastscore"), "5");
    EXPECT_FALSE(fs::exists(dir.file("foo.db")));
}

// Goes through the buttons a player would press, including the confirmation. The old store and the
// old backup must each survive under a name of their own while a new store takes their place.
TEST(StoreAttacks, ResetProgressInTheSettingsStartsAfreshAndKeepsTheOldProgressAside) {
    Progress progress;
    const ProgramRun run = runProgram({{"--store", progress.path},
                                "seconds 3.5\nclick setting\nclick resetprogress\nclick resetyes\nframes 3\n"
                                "print pref lastscore\nprint pref Car2\nprint pref level0\nprint pref music\n",
                                progress.folder,
                                {}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(kNoCash), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("{\"pref\":\"Car2\",\"missing\":true}"), std::string::npos) << run.out;
    // The seed script did not set level0, so its value here comes from the menu running on the
    // fresh store.
    EXPECT_NE(run.out.find("{\"pref\":\"level0\",\"int\":1}"), std::string::npos) << "the menu started again: " << run.out;
    const auto kept = filesStartingWith(progress.folder, "progress.db.reset-");
    // Stops the test when there is no file, since the next line reads the first element.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(rawValue(kept[0], "lastscore"), "123456");
    // Needs its own search: the prefix used above, progress.db.reset-, does not match names that
    // go on with .bak.
    const auto keptBackups = filesStartingWith(progress.folder, "progress.db.bak.reset-");
    ASSERT_EQ(keptBackups.size(), 1u);
    EXPECT_EQ(rawValue(keptBackups[0], "lastscore"), "123456");
    // The backup now follows the new progress, which holds no cash.
    EXPECT_EQ(rawValue(progress.backup, "lastscore"), std::nullopt);
}

// The command line and the script driver, found by the same attack: each bad input is
// refused with a message and a non-zero exit, or written out safely.
TEST(StoreAttacks, TheCommandLineAndTheScriptDriverRefuseBadInputClearly) {
    prefs_test::TempDir dir;
    const std::string folder = dir.file("");
    const std::string store = dir.file("progress.db");
    fs::create_directory(dir.file("ascript"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string script;
        std::string told;
    };
    // The seed 18446744073709551616 is one more than the largest 64-bit unsigned number. /dev/zero
    // has no end, so its size has to be limited while reading, and /dev/full can be opened but
    // refuses every write for lack of space. The NUL row passes its length of 9, because a string
    // built from the bare literal would stop after "fly".
    const Case cases[] = {
        {"a folder as the script", {"--script", dir.file("ascript")}, "", "is a folder, not a script"},
        {"--fps nan", {"--fps", "nan"}, "", "--fps"},
        {"--seconds nan", {"--seconds", "nan"}, "", "--seconds"},
        {"--seconds 1e300", {"--seconds", "1e300"}, "", "--seconds"},
        {"--seed -1", {"--seed", "-1"}, "", "--seed takes a whole number"},
        {"--seed 2^64", {"--seed", "18446744073709551616"}, "", "--seed takes a whole number"},
        {"a script without end", {"--script", "/dev/zero"}, "", "is larger than 16 MiB"},
        {"a screenshot that cannot be written", {}, "screenshot /dev/full\n", "could not write the screenshot"},
        {"a NUL in a line", {}, std::string("fly\0away\n", 9), "unknown command \"fly\\x00away\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--store", store});
        // An empty script makes runProgram add no --script option of its own, so the rows that
        // pass one in args are not overruled.
        const ProgramRun run = runProgram({args, c.script, folder, {}});
        EXPECT_NE(run.exitCode, 0) << run.err;
        // A crash would also give a non-zero code, so the message is needed to show that the input
        // was refused on purpose.
        EXPECT_NE(run.err.find(c.told), std::string::npos) << run.err;
    }
    // The byte ff cannot occur in UTF-8, so it must come out as the escape for the replacement
    // character. The pair c3 a9 is a valid letter and must pass through unchanged, which shows
    // that reading resumes right after the bad byte.
    const ProgramRun utf8 = runProgram({{"--store", store}, "pref name string a\xff\xc3\xa9\nprint pref name\n", folder, {}});
    EXPECT_EQ(utf8.exitCode, 0) << utf8.err;
    EXPECT_NE(utf8.out.find("\"string\":\"a\\ufffd\xc3\xa9\""), std::string::npos) << utf8.out;
}

}  // namespace
