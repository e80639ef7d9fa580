// Faults under a real ride: the game killed at random moments, a full disk (also at
// each write of a purchase or a banking in turn), a store folder that cannot be
// written, a second game on the same store.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/prefs/store_test_support.hpp"
#include "reliability/game_session.hpp"
#include "save/save_keys.hpp"

namespace {

using engine::OpenStatus;
using engine::SettingsStore;
using reliability::GameSession;

// Every key the game writes.
const std::vector<std::string>& trackedKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = reliability::unlockKeys();
        for (const char* key : {"finalscore", "lastscore", "oneway", "twoway", "timetrial", "freemode", "policemode",
                                "hint", "smash", "mode", "carno", "loadlevel", "music", "sound", "MagnetCount"}) {
            k.emplace_back(key);
        }
        return k;
    }();
    return keys;
}

using Value = SettingsStore::StoredValue;

// One line from a riding child: a key's new value, or the end of a frame (key -1).
struct Report {
    std::int32_t frame = 0;
    std::int32_t key = -1;
    std::int32_t isText = 0;
    std::int32_t number = 0;
    std::int32_t pending = 0;  // a lazily kept value not yet in the file: not saved yet
    char text[16] = {};
};
static_assert(sizeof(Report) <= PIPE_BUF, "one report is one atomic pipe write");

Value valueOf(const Report& r) { return r.isText ? Value{std::string(r.text)} : Value{r.number}; }

std::string show(const std::optional<Value>& v) {
    if (!v) return "missing";
    if (const auto* i = std::get_if<std::int32_t>(&*v)) return std::to_string(*i);
    return "\"" + std::get<std::string>(*v) + "\"";
}

// A child's ride: from the menu into a one-way free ride (it never ends by itself) with
// the throttle held, reporting every key that changed after each frame. Rides `frames`
// frames, then exits, or with `thenWait` waits there to be killed: a rider never gets
// past the frames the reference ride recorded, however fast it runs.
[[noreturn]] void rideAndReport(const std::string& path, int out, long frames, bool thenWait) {
    engine::setLogSink([](std::string_view) {});
    auto opened = SettingsStore::open({path, std::chrono::milliseconds(5)});  // checkpoints often, so kills land in them
    if (opened.status == OpenStatus::AlreadyInUse) _exit(3);
    std::vector<std::optional<Value>> last;
    for (const std::string& k : trackedKeys()) last.push_back(opened.store.lookup(k));
    std::vector<std::optional<Value>> lastSaved = last;
    std::int32_t frame = 0;
    GameSession s(opened.store, 7);
    s.afterFrame = [&] {
        for (std::size_t i = 0; i < last.size(); ++i) {
            auto now = opened.store.lookup(trackedKeys()[i]);
            // The running score is kept lazily: it counts as saved once the store says so,
            // and is reported again then, changed or not.
            const bool lazy = opened.store.writesLazily(trackedKeys()[i]);
            const bool pending = lazy && opened.store.lazyPending();
            const bool savedNow = lazy && !pending && now != lastSaved[i];
            if (now == last[i] && !savedNow) continue;
            last[i] = now;
            if (!pending) lastSaved[i] = now;
            Report r{frame, static_cast<std::int32_t>(i)};
            r.pending = pending ? 1 : 0;
            if (const auto* n = now ? std::get_if<std::int32_t>(&*now) : nullptr) {
                r.number = *n;
            } else if (now) {
                r.isText = 1;
                std::strncpy(r.text, std::get<std::string>(*now).c_str(), sizeof r.text - 1);
            }
            if (write(out, &r, sizeof r) != sizeof r) _exit(4);
        }
        const Report done{frame++};
        if (write(out, &done, sizeof done) != sizeof done) _exit(4);
    };
    s.startAtMenu();
    s.frames(2);
    for (const char* command : {"freemod", "onew", "nextbtn", "timetrailok", "grass", "locNext"}) {
        s.call(command);
        s.frames(2);
    }
    while (frame < frames) {
        if (engine::GameObject* pedal = s.engine().hasScene() ? s.engine().scene().find("throttle") : nullptr) {
            auto* button = pedal->getComponent<engine::Button>();
            if (button && !button->pressed()) s.input().pointer(s.newPointer(), engine::PointerPhase::Down, s.centre(*pedal));
        }
        s.frame();
    }
    while (thenWait) pause();
    _exit(0);
}

// What each frame of the ride writes, from one whole run of it, and how long the
// first `timedFrames` frames took from the fork on: the window the kills aim at.
struct ReferenceRide {
    std::vector<std::map<std::int32_t, Value>> perFrame;
    std::chrono::milliseconds window{0};
};

ReferenceRide referenceRide(const std::string& path, long frames, long timedFrames) {
    std::vector<std::map<std::int32_t, Value>> perFrame(static_cast<std::size_t>(frames) + 1);
    const auto forked = std::chrono::steady_clock::now();
    std::chrono::milliseconds window{0};
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        rideAndReport(path, ends[1], frames, false);
    }
    close(ends[1]);
    Report r;
    while (read(ends[0], &r, sizeof r) == sizeof r) {
        if (r.key >= 0 && r.frame <= frames) perFrame[static_cast<std::size_t>(r.frame)][r.key] = valueOf(r);
        if (r.key < 0 && r.frame + 1 == timedFrames) {
            window = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - forked);
        }
    }
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {std::move(perFrame), window};
}

struct Trial {
    pid_t child = -1;
    int pipe = -1;
    std::string path;
    std::chrono::steady_clock::time_point killAt;
    std::map<std::int32_t, Value> acked;  // the last reported value of each key
    std::map<std::int32_t, std::int32_t> ackedAt;  // and the frame it was reported in
    std::int32_t framesDone = 0;
    long reported = 0;
    bool dead = false;
};

void drain(Trial& t) {
    Report r;
    while (read(t.pipe, &r, sizeof r) == sizeof r) {
        if (r.key < 0) {
            t.framesDone = r.frame + 1;
        } else if (r.pending == 0) {
            t.acked[r.key] = valueOf(r);
            t.ackedAt[r.key] = r.frame;
            ++t.reported;
        }
    }
}

int killTrials() {
    if (const char* n = std::getenv("LANESPLIT_KILL_TRIALS"); n && std::atoi(n) > 0) return std::atoi(n);
    return 100;
}

// Rides killed with SIGKILL at random moments, eight at a time, each on a fresh store
// so every ride writes the same as the reference ride. After each kill the store opens
// as it was and holds every write that had been reported, or the one write of the
// frame under way.
TEST(StoreFaults, AKillAtARandomMomentOfARideLosesNoWriteThatReturned) {
    // The kills land within the time the reference took for kTimedFrames; a rider that
    // outruns the reference (it may have been timed on a busy machine) stops at the last
    // frame the reference recorded and waits there for its kill.
    constexpr long kTimedFrames = 900;
    constexpr long kFrames = 2 * kTimedFrames;
    constexpr int kParallel = 8;
    constexpr std::int32_t kRideFrom = 14;  // the frames of the menu before the ride loads
    prefs_test::TempDir dir;
    const auto [reference, window] = referenceRide(dir.file("reference.db"), kFrames, kTimedFrames);
    ASSERT_FALSE(reference.empty()) << "the reference ride did not run through";
    ASSERT_GT(window.count(), 0);
    long referenceWrites = 0;
    for (const auto& f : reference) referenceWrites += static_cast<long>(f.size());
    ASSERT_GT(referenceWrites, 10) << "the ride wrote too little to test";

    std::mt19937 random(20261223);
    const int trials = killTrials();
    long checkedWrites = 0, inFlightSeen = 0, reportedWrites = 0, killedRiding = 0, killedWaiting = 0;
    for (int first = 0; first < trials; first += kParallel) {
        std::vector<Trial> batch;
        for (int n = first; n < std::min(trials, first + kParallel); ++n) {
            Trial t;
            t.path = dir.file("trial" + std::to_string(n) + "/progress.db");
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            t.child = fork();
            ASSERT_GE(t.child, 0);
            if (t.child == 0) {
                close(ends[0]);
                rideAndReport(t.path, ends[1], kFrames, true);
            }
            close(ends[1]);
            t.pipe = ends[0];
            fcntl(t.pipe, F_SETFL, O_NONBLOCK);
            // From the fork on: opening the store, building the scenes, riding.
            t.killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(random() % static_cast<std::uint64_t>(window.count()));
            batch.push_back(std::move(t));
        }
        for (std::size_t alive = batch.size(); alive > 0;) {
            std::vector<pollfd> fds;
            for (Trial& t : batch) fds.push_back({t.pipe, POLLIN, 0});
            poll(fds.data(), fds.size(), 5);
            for (Trial& t : batch) {
                drain(t);
                if (!t.dead && std::chrono::steady_clock::now() >= t.killAt) {
                    kill(t.child, SIGKILL);
                    int status = 0;
                    waitpid(t.child, &status, 0);
                    ASSERT_TRUE(WIFSIGNALED(status)) << "a ride ended by itself, exit " << WEXITSTATUS(status);
                    t.dead = true;
                    --alive;
                }
            }
        }
        for (Trial& t : batch) {
            drain(t);
            close(t.pipe);
            reportedWrites += t.reported;
            if (t.framesDone >= kFrames) {
                ++killedWaiting;
            } else if (t.framesDone > kRideFrom) {
                ++killedRiding;
            }
            SCOPED_TRACE(t.path + " killed after frame " + std::to_string(t.framesDone));
            auto opened = SettingsStore::open({t.path});
            ASSERT_EQ(opened.status, OpenStatus::Opened) << (opened.messages.empty() ? "" : opened.messages[0]);
            ASSERT_LE(t.framesDone, kFrames);
            const auto& inFlight = reference[static_cast<std::size_t>(t.framesDone)];
            for (std::size_t k = 0; k < trackedKeys().size(); ++k) {
                const auto key = static_cast<std::int32_t>(k);
                const auto stored = opened.store.lookup(trackedKeys()[k]);
                const auto acked = t.acked.find(key);
                const std::optional<Value> want = acked == t.acked.end() ? std::nullopt : std::optional<Value>(acked->second);
                if (want) ++checkedWrites;
                if (stored == want) continue;
                const auto next = inFlight.find(key);
                bool wasUnderWay = next != inFlight.end() && stored == next->second;
                // A lazily kept key may hold any value it took after the last one reported saved.
                if (trackedKeys()[k] == save::finalscore && stored) {
                    const auto from = t.ackedAt.contains(key) ? t.ackedAt.at(key) : 0;
                    for (auto f = from; f <= t.framesDone && !wasUnderWay; ++f) {
                        const auto& wrote = reference[static_cast<std::size_t>(f)];
                        wasUnderWay = wrote.contains(key) && wrote.at(key) == *stored;
                    }
                }
                if (wasUnderWay) ++inFlightSeen;
                EXPECT_TRUE(wasUnderWay) << trackedKeys()[k] << ": stored " << show(stored) << ", last returned write "
                                         << show(want);
            }
        }
        if (HasFatalFailure()) return;
    }
    std::printf("kill trials: %d (%ld killed while riding, %ld after the last frame), writes reported %ld, "
                "keys checked %ld, writes of the frame under way found on disk %ld\n",
                trials, killedRiding, killedWaiting, reportedWrites, checkedWrites, inFlightSeen);
    EXPECT_GT(checkedWrites, trials) << "most kills should land after some writes";
}

// A run of purchases for the purchase kill loop: item i costs 100 + i.
constexpr int kPurchases = 60;
constexpr std::int32_t kStartCash = 1'000'000;
std::string purchaseKey(int i) { return "item" + std::to_string(i); }
int purchasePrice(int i) { return 100 + i; }

// Opens the store, waits for the go, then buys every item in turn, one byte down the
// pipe just before each purchase starts.
[[noreturn]] void buyAndReport(const std::string& path, int go, int out) {
    engine::setLogSink([](std::string_view) {});
    auto opened = SettingsStore::open({path, std::chrono::milliseconds(1)});  // checkpoints all the time, so kills land in them
    if (!opened.store.persistent()) _exit(3);
    char start = 0;
    if (read(go, &start, 1) != 1) _exit(4);
    for (int i = 0; i < kPurchases; ++i) {
        const char mark = 'p';
        if (write(out, &mark, 1) != 1) _exit(4);
        if (!save::spendCash(opened.store, purchaseKey(i), purchasePrice(i))) _exit(5);
        opened.store.poll();
    }
    _exit(0);
}

int purchaseKillTrials() {
    if (const char* n = std::getenv("LANESPLIT_PURCHASE_KILL_TRIALS"); n && std::atoi(n) > 0) return std::atoi(n);
    return 300;
}

// A purchase is one transaction: killed at any moment of a run of purchases (the window
// is the run's own measured length, at least 4 ms from the first purchase on), the store
// opens as it was and the cash is down by exactly the prices of the items it holds.
TEST(StoreFaults, AKillDuringPurchasesNeverLeavesAnItemBoughtAndTheCashNotTaken) {
    constexpr int kParallel = 8;
    prefs_test::TempDir dir;
    const std::string seeded = dir.file("seeded/progress.db");
    {
        auto opened = SettingsStore::open({seeded});
        opened.store.setInt(save::lastscore, kStartCash);
    }
    const auto seed = [&](const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::filesystem::copy_file(seeded, path);
        std::filesystem::copy_file(seeded + ".bak", path + ".bak");
    };
    struct Buyer {
        pid_t child = -1;
        int go = -1;
        int marks = -1;
        std::string path;
        std::chrono::microseconds after{0};
        long started = 0;
    };
    // The child opens its store at once; its purchases start when it is told to go,
    // one child at a time, so a kill lands where it is aimed on any machine.
    const auto startChild = [&](Buyer& b) {
        int go[2];
        int marks[2];
        if (pipe(go) != 0 || pipe(marks) != 0) return false;
        b.child = fork();
        if (b.child == 0) {
            close(go[1]);
            close(marks[0]);
            buyAndReport(b.path, go[0], marks[1]);
        }
        close(go[0]);
        close(marks[1]);
        b.go = go[1];
        b.marks = marks[0];
        return b.child > 0;
    };
    const auto goAndWaitForTheFirstPurchase = [](Buyer& b) {
        const char go = 'g';
        char mark = 0;
        if (write(b.go, &go, 1) != 1 || read(b.marks, &mark, 1) != 1) return false;
        ++b.started;
        return true;
    };
    // How long the run takes here, from its first purchase to its end.
    std::chrono::microseconds window{0};
    {
        Buyer reference;
        reference.path = dir.file("reference/progress.db");
        seed(reference.path);
        ASSERT_TRUE(startChild(reference));
        ASSERT_TRUE(goAndWaitForTheFirstPurchase(reference));
        const auto first = std::chrono::steady_clock::now();
        char mark = 0;
        while (read(reference.marks, &mark, 1) == 1) {
        }
        window = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - first);
        close(reference.marks);
        close(reference.go);
        int status = 0;
        waitpid(reference.child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reference run failed, status " << status;
        window = std::max<std::chrono::microseconds>(window, std::chrono::milliseconds(4));
    }

    std::mt19937 random(20261225);
    const int trials = purchaseKillTrials();
    long inside = 0, boughtInAll = 0;
    for (int first = 0; first < trials; first += kParallel) {
        std::vector<Buyer> batch;
        for (int n = first; n < std::min(trials, first + kParallel); ++n) {
            Buyer b;
            b.path = dir.file("buyer" + std::to_string(n) + "/progress.db");
            seed(b.path);
            ASSERT_TRUE(startChild(b));
            b.after = std::chrono::microseconds(random() % static_cast<std::uint64_t>(window.count() + 1));
            batch.push_back(std::move(b));
        }
        for (Buyer& b : batch) {
            const bool started = goAndWaitForTheFirstPurchase(b);
            const auto from = std::chrono::steady_clock::now();
            if (started) std::this_thread::sleep_until(from + b.after);
            kill(b.child, SIGKILL);
        }
        for (Buyer& b : batch) {
            int status = 0;
            waitpid(b.child, &status, 0);
            char marks[256];
            for (ssize_t n; (n = read(b.marks, marks, sizeof marks)) > 0;) b.started += n;
            close(b.marks);
            close(b.go);
            if (WIFSIGNALED(status) && b.started < kPurchases) ++inside;
            SCOPED_TRACE(b.path + " killed after " + std::to_string(b.started) + " purchases had started");
            auto opened = SettingsStore::open({b.path});
            ASSERT_EQ(opened.status, OpenStatus::Opened) << (opened.messages.empty() ? "" : opened.messages[0]);
            std::int64_t spent = 0;
            int bought = 0;
            for (int i = 0; i < kPurchases; ++i) {
                if (opened.store.getInt(purchaseKey(i), 0) != save::flagSet) continue;
                spent += purchasePrice(i);
                ++bought;
            }
            boughtInAll += bought;
            EXPECT_EQ(opened.store.getInt(save::lastscore, -1), kStartCash - spent) << bought << " items bought";
            // Every purchase but the one under way had returned.
            EXPECT_GE(bought, b.started - 1);
            EXPECT_LE(bought, b.started);
        }
        if (HasFatalFailure()) return;
    }
    std::printf("purchase kill trials: %d, window %.1f ms, killed inside the run of purchases %ld, items bought %ld\n",
                trials, static_cast<double>(window.count()) / 1000.0, inside, boughtInAll);
    // Only a floor that keeps the test from passing empty: how many kills land inside
    // depends on how the machine's load moves between the reference run and the kills.
    EXPECT_GT(inside, trials / 5) << "too few kills landed among the purchases to show anything";
}

// Fails one chosen write to a store's file or its log, as a full disk would. SQLite's
// unix file layer lets a program replace the system calls it makes: the replacement
// counts the writes that reach those two files and fails the chosen one with ENOSPC.
class FailingWrites {
public:
    explicit FailingWrites(const std::string& store) {
        const std::string file = std::filesystem::weakly_canonical(store).string();
        files_ = {file, file + "-wal"};
        vfs_ = sqlite3_vfs_find(nullptr);
        active_ = this;
        for (Call& c : calls_) {
            c.real = vfs_->xGetSystemCall(vfs_, c.name);
            if (c.real) vfs_->xSetSystemCall(vfs_, c.name, c.replacement);
        }
    }
    ~FailingWrites() {
        for (Call& c : calls_) {
            if (c.real) vfs_->xSetSystemCall(vfs_, c.name, c.real);
        }
        active_ = nullptr;
    }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

    // Counts from zero again; the `n`-th write from now fails (1 for the first), 0 for none.
    void failWrite(int n) {
        writes_ = 0;
        failAt_ = n;
        failed_ = false;
    }
    // No write fails from now on; what was counted stays.
    void disarm() { failAt_ = 0; }
    int writes() const { return writes_; }
    bool failed() const { return failed_; }

private:
    // True when this write is the one to fail.
    static bool failsNow(int fd) {
        FailingWrites* self = active_;
        if (!self) return false;
        char link[4096];
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
        if (n <= 0) return false;
        const std::string_view file(link, static_cast<std::size_t>(n));
        if (file != self->files_[0] && file != self->files_[1]) return false;
        if (++self->writes_ != self->failAt_) return false;
        self->failed_ = true;
        errno = ENOSPC;
        return true;
    }
    static sqlite3_syscall_ptr real(int i) { return active_->calls_[static_cast<std::size_t>(i)].real; }
    static ssize_t write(int fd, const void* data, size_t size) {
        if (failsNow(fd)) return -1;
        return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(real(0))(fd, data, size);
    }
    static ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
        if (failsNow(fd)) return -1;
        return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(real(1))(fd, data, size, at);
    }
    static ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
        if (failsNow(fd)) return -1;
        return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(real(2))(fd, data, size, at);
    }

    struct Call {
        const char* name;
        sqlite3_syscall_ptr replacement;
        sqlite3_syscall_ptr real = nullptr;
    };
    static inline FailingWrites* active_ = nullptr;
    sqlite3_vfs* vfs_ = nullptr;
    std::array<std::string, 2> files_;
    std::array<Call, 3> calls_{{
        {"write", reinterpret_cast<sqlite3_syscall_ptr>(&FailingWrites::write)},
        {"pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&FailingWrites::pwrite)},
        {"pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&FailingWrites::pwrite64)},
    }};
    std::atomic<int> writes_{0};
    std::atomic<int> failAt_{0};
    std::atomic<bool> failed_{false};
};

// What a crash right now would leave: the file and its log copied aside, opened as the
// next start would open them.
std::map<std::string, std::int32_t> afterACrash(const std::string& path, const std::string& copy,
                                                const std::vector<std::string>& keys) {
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    if (std::filesystem::exists(path + "-wal")) {
        std::filesystem::copy_file(path + "-wal", copy + "-wal", std::filesystem::copy_options::overwrite_existing);
    }
    auto opened = SettingsStore::open({copy});
    EXPECT_EQ(opened.status, OpenStatus::Opened) << (opened.messages.empty() ? "" : opened.messages[0]);
    std::map<std::string, std::int32_t> held;
    for (const std::string& key : keys) held[key] = opened.store.getInt(key, 0);
    return held;
}

// A purchase and a banking with a full disk at each of their writes in turn: the file
// holds all of the operation or none of it, a write that did not land is reported
// (never taken for a success), the run goes on with the whole operation in memory, and
// the retry brings all of it into the file.
TEST(StoreFaults, AWriteFailingAtEachStepOfAPurchaseOrABankingLeavesAllOrNoneAndSaysSo) {
    struct Operation {
        const char* name;
        void (*run)(SettingsStore&);
        std::map<std::string, std::int32_t> before, after;
    };
    const Operation operations[] = {
        {"a purchase", [](SettingsStore& s) { EXPECT_TRUE(save::spendCash(s, save::carKey(2), 1200)); },
         {{"lastscore", 5000}, {"Car3", 0}, {"finalscore", 700}, {"level4", 0}},
         {{"lastscore", 3800}, {"Car3", 1}, {"finalscore", 700}, {"level4", 0}}},
        {"a banking", [](SettingsStore& s) { EXPECT_EQ(save::bankRide(s, 300, save::levelKey(4)), 700); },
         {{"lastscore", 5000}, {"Car3", 0}, {"finalscore", 700}, {"level4", 0}},
         {{"lastscore", 6000}, {"Car3", 0}, {"finalscore", 700}, {"level4", 1}}},
    };
    const std::vector<std::string> keys = {"lastscore", "Car3", "finalscore", "level4"};
    constexpr std::chrono::milliseconds kDelay{60'000};
    prefs_test::TempDir dir;
    int trial = 0;
    int copies = 0;
    const auto crashCopy = [&] { return dir.file("copy" + std::to_string(copies++) + "/progress.db"); };
    // A store seeded with `before`, its first write (a new backup generation) behind it.
    const auto seeded = [&](const Operation& op, prefs_test::HandClock& clock) {
        const std::string path = dir.file("store" + std::to_string(trial++) + "/progress.db");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        {
            auto seeding = SettingsStore::open({path});
            seeding.store.setInt(save::lastscore, op.before.at("lastscore"));
            seeding.store.setInt(save::finalscore, op.before.at("finalscore"));
        }
        auto opened = SettingsStore::open({path, kDelay, clock.source()});
        EXPECT_EQ(opened.status, OpenStatus::Opened);
        opened.store.setInt("platform.warm", 1);
        return std::pair{path, std::move(opened.store)};
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        int writesOfIt = 0;
        {
            prefs_test::HandClock clock;
            auto [path, store] = seeded(op, clock);
            FailingWrites faults(path);
            faults.failWrite(0);
            op.run(store);
            writesOfIt = faults.writes();
            EXPECT_FALSE(store.problem());
            EXPECT_EQ(afterACrash(path, crashCopy(), keys), op.after);
        }
        ASSERT_GE(writesOfIt, 2) << "a transaction's log frame and its commit";
        for (int failing = 1; failing <= writesOfIt; ++failing) {
            SCOPED_TRACE("write " + std::to_string(failing) + " of " + std::to_string(writesOfIt) + " fails");
            prefs_test::HandClock clock;
            auto [path, store] = seeded(op, clock);
            FailingWrites faults(path);
            faults.failWrite(failing);
            op.run(store);
            faults.disarm();
            ASSERT_TRUE(faults.failed());
            const auto held = afterACrash(path, crashCopy(), keys);
            if (held == op.after) {
                EXPECT_FALSE(store.problem()) << "all of it is in the file";
            } else {
                EXPECT_EQ(held, op.before) << "all of it or none of it";
                ASSERT_TRUE(store.problem()) << "a write that did not land is not a success";
                EXPECT_EQ(*store.problem(), "Progress cannot be saved: disk full");
                EXPECT_EQ(store.failedWrites(), 1u);
            }
            for (const auto& [key, value] : op.after) EXPECT_EQ(store.getInt(key, 0), value) << key << " in this run";

            clock.advance(kDelay);
            store.poll();
            store.finishBackgroundWork();
            EXPECT_FALSE(store.problem()) << "the retry went through";
            EXPECT_EQ(afterACrash(path, crashCopy(), keys), op.after);
        }
    }
}

// The disk fills (a file-size limit, its signal ignored) in the middle of a ride: the
// player is told, the ride goes on, and what was saved before stays in the file.
TEST(StoreFaults, AFullDiskDuringARideIsReportedAndLosesNothingSaved) {
    prefs_test::TempDir dir;
    const std::string path = dir.file("progress.db");
    {
        auto opened = SettingsStore::open({path});
        ASSERT_EQ(opened.status, OpenStatus::Opened);
        opened.store.setInt("lastscore", 4321);
        opened.store.setInt("level3", 1);
        opened.store.setString("music", "off");
    }
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ends[0]);
        engine::setLogSink([](std::string_view) {});
        auto opened = SettingsStore::open({path, std::chrono::milliseconds(5)});
        GameSession s(opened.store, 7);
        s.startAtMenu();
        for (const char* command : {"freemod", "onew", "nextbtn", "timetrailok", "grass", "locNext"}) {
            s.call(command);
            s.frames(2);
        }
        s.seconds(1.0);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &none);
        if (engine::GameObject* pedal = s.engine().scene().find("throttle")) {
            s.input().pointer(s.newPointer(), engine::PointerPhase::Down, s.centre(*pedal));
        }
        s.seconds(10.0);
        // What the child saw, for the parent: scene, score written, the message.
        std::string line = std::to_string(s.sceneIndex()) + "\n" + std::to_string(opened.store.getInt("finalscore", -1)) +
                           "\n" + std::to_string(opened.store.failedWrites()) + "\n" + opened.store.problem().value_or("");
        if (write(ends[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
        _exit(0);
    }
    close(ends[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = read(ends[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game did not keep running; status " << status;

    std::vector<std::string> parts;
    for (std::size_t at = 0; parts.size() < 3;) {
        const std::size_t nl = said.find('\n', at);
        ASSERT_NE(nl, std::string::npos) << said;
        parts.push_back(said.substr(at, nl - at));
        at = nl + 1;
        if (parts.size() == 3) parts.push_back(said.substr(at));
    }
    EXPECT_EQ(parts[0], std::to_string(content::kRideIndex)) << "still riding";
    EXPECT_GT(std::stoi(parts[1]), 0) << "the score kept counting in memory";
    EXPECT_GT(std::stoi(parts[2]), 0) << "the writes failed";
    EXPECT_NE(parts[3].find("Progress cannot be saved"), std::string::npos) << parts[3];

    auto reopened = SettingsStore::open({path});
    ASSERT_EQ(reopened.status, OpenStatus::Opened);
    EXPECT_EQ(reopened.store.getInt("lastscore", -1), 4321);
    EXPECT_EQ(reopened.store.getInt("level3", -1), 1);
    EXPECT_EQ(reopened.store.getString("music", ""), "off");
    EXPECT_EQ(prefs_test::rawQuery(path, "PRAGMA integrity_check"), "ok");
}

// A store that cannot be written gives the player a message and a session kept in
// memory, in which the game runs as usual.
TEST(StoreFaults, AStoreFolderThatCannotBeWrittenGivesAMessageAndAnInMemorySession) {
    prefs_test::TempDir dir;
    prefs_test::writeFile(dir.file("plainfile"), "not a folder");
    struct Case {
        const char* name;
        std::string path;
        bool readOnlyMount;
    };
    std::vector<Case> cases{{"parent is a regular file", dir.file("plainfile/progress.db"), false},
                            {"read-only mount", dir.file("ro/progress.db"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool mounted = false;
        if (c.readOnlyMount) {
            const std::string folder = dir.file("ro");
            std::filesystem::create_directories(folder);
            {
                auto before = SettingsStore::open({c.path});  // progress saved while it was writable
                before.store.setInt("lastscore", 900);
            }
            mounted = mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                      mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
            if (!mounted) {
                umount2(folder.c_str(), MNT_DETACH);
                std::printf("read-only mount: not permitted here, case skipped\n");
                continue;
            }
        }
        engine::LogCapture log;
        auto opened = SettingsStore::open({c.path});
        EXPECT_EQ(opened.status, OpenStatus::InMemory);
        ASSERT_FALSE(opened.messages.empty());
        EXPECT_NE(opened.messages[0].find("Progress cannot be saved"), std::string::npos) << opened.messages[0];
        EXPECT_TRUE(opened.store.problem().has_value());
        EXPECT_FALSE(opened.store.persistent());
        {
            GameSession s(opened.store, 3);
            s.startAtMenu();
            for (const char* command : {"freemod", "onew", "nextbtn", "timetrailok", "grass", "locNext"}) {
                s.call(command);
                s.frames(2);
            }
            s.seconds(3.0);
            EXPECT_EQ(s.sceneIndex(), content::kRideIndex);
            EXPECT_EQ(opened.store.getString("mode", ""), "grass") << "this run's settings live in memory";
        }
        if (mounted) {
            // What the file held is out of reach for this run, but still there for the next.
            std::printf("read-only mount: saved cash seen in the in-memory session: %d\n",
                        opened.store.getInt("lastscore", -1));
            umount2(dir.file("ro").c_str(), MNT_DETACH);
            EXPECT_EQ(SettingsStore::open({c.path}).store.getInt("lastscore", -1), 900);
        }
    }
}

// One game per store: a second one is refused with a message saying why, and the
// first goes on saving without losing a write.
TEST(StoreFaults, ASecondGameOnTheSameStoreIsRefusedAndTheFirstLosesNothing) {
    prefs_test::TempDir dir;
    const std::string path = dir.file("progress.db");
    engine::setLogSink([](std::string_view) {});
    auto first = SettingsStore::open({path});
    ASSERT_EQ(first.status, OpenStatus::Opened);
    {
        GameSession s(first.store, 5);
        s.startAtMenu();
        for (const char* command : {"freemod", "onew", "nextbtn", "timetrailok", "grass", "locNext"}) {
            s.call(command);
            s.frames(2);
        }
        if (engine::GameObject* pedal = s.engine().scene().find("throttle")) {
            s.input().pointer(s.newPointer(), engine::PointerPhase::Down, s.centre(*pedal));
        }
        s.seconds(2.0);

        // The second game, as the program starts it: in another process.
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(ends[0]);
            auto second = SettingsStore::open({path});
            const std::string line = std::to_string(static_cast<int>(second.status)) + "\n" +
                                     (second.messages.empty() ? "" : second.messages[0]);
            second.store.setInt("lastscore", -5);  // must reach nothing on disk
            if (write(ends[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
            _exit(0);
        }
        close(ends[1]);
        std::string said;
        char buf[512];
        for (ssize_t n; (n = read(ends[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
        close(ends[0]);
        waitpid(child, nullptr, 0);
        EXPECT_EQ(said.substr(0, said.find('\n')), std::to_string(static_cast<int>(OpenStatus::AlreadyInUse)));
        EXPECT_NE(said.find("Another lanesplit is already running"), std::string::npos) << said;

        s.seconds(2.0);
        EXPECT_FALSE(first.store.problem().has_value());
    }
    const std::int32_t finalscore = first.store.getInt("finalscore", -1);
    EXPECT_GT(finalscore, 0);
    first.store.setInt("lastscore", 77);
    { auto gone = std::move(first.store); }  // the first game closes
    auto reopened = SettingsStore::open({path});
    ASSERT_EQ(reopened.status, OpenStatus::Opened);
    EXPECT_EQ(reopened.store.getInt("finalscore", -1), finalscore);
    EXPECT_EQ(reopened.store.getInt("lastscore", -1), 77);
    EXPECT_EQ(reopened.store.getString("mode", ""), "grass");
    engine::setLogSink({});
}

}  // namespace
