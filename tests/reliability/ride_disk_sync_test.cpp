// No disk stall in a ride: the running score is written lazily and the checkpoints
// run on the store's own thread, so the frame's thread makes no sync between the
// ride's start and its end. Counted by a file-system layer under SQLite that notes
// which thread asks for each sync.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_test_support.hpp"
#include "reliability/game_session.hpp"
#include "save/save_keys.hpp"

namespace {

using engine::SettingsStore;

// Plays a 30-second ride against a store file on disk and counts the syncs SQLite asks for, split
// by the thread that asks. countSyncs puts a thin layer over SQLite's default file system: its
// open places a CountingFile in front of the real file, and its calls go straight through, with
// countSync adding to one of the two counters on the way. The layer must be registered and
// frameThread set before the store is opened, because a connection picks its file system at open.
// The test then compares the counters from before and after the ride.
std::thread::id frameThread;
std::atomic<int> frameSyncs{0};
std::atomic<int> otherSyncs{0};

// A file of the counting layer: the real file follows it in the same block.
struct CountingFile {
    // Must stay the first member: SQLite knows the block by a pointer to its start and looks for
    // pMethods there, and counting() casts that same pointer back.
    sqlite3_file base;
    // The real file's bytes begin right behind this struct, in the space countSyncs reserves
    // through szOsFile. A sqlite3_file holds a single pointer, so the tail stays aligned for one.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
CountingFile* counting(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return counting(f)->real(); }

// The conditional yields the counter itself, not a copy, so the increment lands in the chosen
// atomic. They are atomic because the store's thread may sync while the frame's thread reads the
// numbers.
int countSync(sqlite3_file* f, int flags) {
    ++(std::this_thread::get_id() == frameThread ? frameSyncs : otherSyncs);
    return real(f)->pMethods->xSync(real(f), flags);
}

sqlite3_io_methods forwarding(const sqlite3_io_methods& r) {
    sqlite3_io_methods m{};
    // SQLite uses the shared-memory calls from version 2 and the fetch calls from version 3.
    // Passing the real version on keeps it from calling a forwarder whose real function does not
    // exist.
    m.iVersion = r.iVersion;
    m.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
    m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); };
    m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xWrite(real(f), b, n, o); };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); };
    m.xSync = countSync;
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); };
    m.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
    m.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* o) { return real(f)->pMethods->xCheckReservedLock(real(f), o); };
    m.xFileControl = [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); };
    m.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); };
    m.xShmMap = [](sqlite3_file* f, int p, int s, int e, void volatile** o) { return real(f)->pMethods->xShmMap(real(f), p, s, e, o); };
    m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); };
    m.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); };
    return m;
}

sqlite3_vfs* underlying = nullptr;
sqlite3_io_methods methods{};

int countingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    CountingFile* wrapper = counting(file);
    const int rc = underlying->xOpen(underlying, name, wrapper->real(), flags, outFlags);
    // After a failed open the real file may have no methods. The null is passed up because SQLite
    // closes a file whose pMethods is set even when its open failed, and forwarding() would read
    // through the null pointer.
    if (wrapper->real()->pMethods == nullptr) {
        file->pMethods = nullptr;
        return rc;
    }
    // One table can serve several open files, since each forwarder finds the real file from its
    // own argument.
    methods = forwarding(*wrapper->real()->pMethods);
    file->pMethods = &methods;
    return rc;
}

// Makes the counting layer SQLite's default, once.
void countSyncs() {
    static sqlite3_vfs vfs = [] {
        sqlite3_initialize();
        underlying = sqlite3_vfs_find(nullptr);
        // Starting from a copy keeps the default's other entries, such as deleting files and
        // resolving paths; the name, the file size and open are replaced.
        sqlite3_vfs v = *underlying;
        v.zName = "lanesplit-counting";
        // SQLite allocates this many bytes per file: the wrapper first, then whatever the real
        // file system needs for its own.
        v.szOsFile = static_cast<int>(sizeof(CountingFile)) + underlying->szOsFile;
        v.xOpen = countingOpen;
        return v;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    ASSERT_TRUE(registered);
}

TEST(RideDiskSync, TheFramesThreadMakesNoSyncDuringARideAndTheRunningScoreStillReachesTheFile) {
    countSyncs();
    frameThread = std::this_thread::get_id();
    prefs_test::TempDir dir;
    prefs_test::HandClock clock;
    auto opened = SettingsStore::open({.path = dir.file("progress.db"), .clock = clock.source()});
    ASSERT_TRUE(opened.store.persistent());
    reliability::GameSession s(opened.store, 7);
    // A frame is 1/60 s, about 16.7 ms, so the hand-driven clock keeps just ahead of the game: 30
    // s make 1800 frames and 30.6 s on the clock. The hook runs after the store's poll, so the
    // next frame's poll is the first to see the step.
    s.afterFrame = [&] { clock.advance(std::chrono::milliseconds(17)); };  // real time runs with the game
    s.startAtMenu();
    s.frames(2);
    for (const char* command : {"freemod", "onew", "nextbtn", "timetrailok", "grass", "locNext"}) {
        s.call(command);
        s.frames(2);
    }
    s.frames(60);
    // Without a ride under way, zero syncs on the frame's thread would prove nothing, so the test
    // stops here.
    ASSERT_EQ(s.engine().scene().name(), "gameplay");
    // Waits for work left over from the menus, so that its syncs fall before the starting counts
    // are taken.
    opened.store.finishBackgroundWork();
    const int before = frameSyncs, otherBefore = otherSyncs;
    s.seconds(30);  // the score ticks every 0.8 s
    opened.store.finishBackgroundWork();
    const int during = frameSyncs - before, offThread = otherSyncs - otherBefore;
    EXPECT_EQ(during, 0) << "syncs on the frame's thread during the ride";
    EXPECT_GT(offThread, 0) << "the checkpoints ran somewhere";
    // The fallback of -1 makes a score that was not written fail the next check.
    const std::int32_t score = opened.store.getInt(save::finalscore, -1);
    EXPECT_GT(score, 20);
    // Within the store's delay the file has it, without the game asking.
    clock.advance(std::chrono::seconds(3));
    s.frame();
    opened.store.finishBackgroundWork();
    // The frame just run may have raised the score again, so the file is compared with a fresh
    // read and not with the value taken above.
    EXPECT_EQ(prefs_test::rawValue(dir.file("progress.db"), "finalscore"), std::to_string(opened.store.getInt(save::finalscore, -1)));
    std::printf("ride of 30 s: %d syncs on the frame's thread, %d on the store's own thread; finalscore %d\n", during, offThread, score);
}

}  // namespace
