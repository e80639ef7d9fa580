// The program killed at every file-system step of the store's recovery, through the
// real binary under strace: each step (an open, write, sync, rename or removal of the
// store, its companions, its restore copy or its backups) is found in a run traced
// without harm, then a run is killed with SIGKILL right at it, and the next start must
// hold the progress of the newest good backup. LANESPLIT_RECOVERY_KILL_STRIDE=1 kills at
// every step; by default every few steps, spread over each scenario, so ctest stays quick.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/store_test_support.hpp"
#include "reliability/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using prefs_test::rawValue;
using prefs_test::readFile;
using prefs_test::writeFile;
using reliability::Bend;
using reliability::Launch;
using reliability::ProgramRun;
using reliability::runProgram;

const char* const kSyscalls = "openat,rename,renameat,renameat2,write,pwrite64,fsync,fdatasync,unlink,unlinkat,ftruncate";

bool haveStrace() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// The files recovery and the backups touch; strace counts a step only on these.
std::vector<std::string> watched(const std::string& folder) {
    const std::string p = folder + "/progress.db";
    std::vector<std::string> files = {folder};
    for (const std::string& base : {p, p + ".restore", p + ".restore.tmp", p + ".bak.tmp", p + ".new"}) {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) files.push_back(base + suffix);
    }
    for (const char* backup : {".bak", ".bak.1", ".bak.2"}) files.push_back(p + backup);
    return files;
}

// strace in front of the program; with `step`, it kills the program as that call starts.
std::vector<std::string> tracer(const std::string& folder, const std::string& log, const std::string& call = {}, int ordinal = 0) {
    std::vector<std::string> args = {"strace", "-f", "-qq", "-o", log, "-e", std::string("trace=") + kSyscalls};
    for (const std::string& file : watched(folder)) args.insert(args.end(), {"-P", file});
    if (!call.empty()) args.insert(args.end(), {"-e", "inject=" + call + ":signal=KILL:when=" + std::to_string(ordinal)});
    return args;
}

// The run every trial makes: the menu comes up, so the session's first write makes a
// new backup generation too.
const std::vector<std::string> kRun = {"--seconds", "4"};

struct Step {
    std::string call;
    int ordinal;  // among the traced calls of that name
};

// Each traced call of the harmless run, in order, as strace counts them for `when=`.
std::vector<Step> stepsOf(const std::string& trace) {
    std::vector<Step> steps;
    std::map<std::string, int> seen;
    const std::regex line(R"(^\d+\s+(\w+)\()");
    std::size_t at = 0;
    while (at < trace.size()) {
        const std::size_t end = std::min(trace.find('\n', at), trace.size());
        const std::string text = trace.substr(at, end - at);
        at = end + 1;
        std::smatch m;
        if (text.find("resumed>") != std::string::npos || !std::regex_search(text, m, line)) continue;
        steps.push_back({m[1], ++seen[m[1]]});
    }
    return steps;
}

struct Scenario {
    const char* name;
    void (*damage)(const std::string& path);
    const char* cash;  // what the newest good backup holds
};

void copyFolder(const std::string& from, const std::string& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) fs::copy(entry.path(), to + "/" + entry.path().filename().string());
}


// The progress: the older backup holds cash 1000, the newer one and the store 123456.
void seedProgress(const std::string& base) {
    fs::create_directories(base);
    for (const char* script : {"pref lastscore int 1000\n", "pref lastscore int 123456\npref Car2 int 1\n"}) {
        const ProgramRun seeded = runProgram({{"--store", base + "/progress.db"}, script, base, {}});
        ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
    }
    fs::remove(base + "/script.txt");
    ASSERT_EQ(rawValue(base + "/progress.db.bak", "lastscore"), "123456");
    ASSERT_EQ(rawValue(base + "/progress.db.bak.1", "lastscore"), "1000");
}

// The steps a kill is tried at: every one with LANESPLIT_RECOVERY_KILL_STRIDE=1; by
// default every rename (where a file takes its place) and every sixteenth other step.
std::vector<std::size_t> chosenSteps(const std::vector<Step>& steps) {
    const char* n = std::getenv("LANESPLIT_RECOVERY_KILL_STRIDE");
    const std::size_t stride = n && std::atoi(n) > 0 ? static_cast<std::size_t>(std::atoi(n)) : 16;
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i % stride == 0 || (stride > 1 && steps[i].call.starts_with("rename"))) chosen.push_back(i);
    }
    return chosen;
}

void killAtEveryStep(const Scenario& scenario) {
    if (!haveStrace()) GTEST_SKIP() << "strace is not installed (scripts/bootstrap installs it)";
    prefs_test::TempDir dir;
    const std::string base = dir.file("base");
    seedProgress(base);
    if (::testing::Test::HasFatalFailure()) return;

    const std::string probe = dir.file("probe");
    copyFolder(base, probe);
    scenario.damage(probe + "/progress.db");
    const ProgramRun harmless = runProgram({{"--store", probe + "/progress.db", kRun[0], kRun[1]}, {}, probe, {}},
                                           {tracer(probe, dir.file("trace")), {}});
    ASSERT_EQ(harmless.exitCode, 0) << harmless.err;
    ASSERT_EQ(rawValue(probe + "/progress.db", "lastscore"), scenario.cash) << "the run without a kill";
    const std::vector<Step> steps = stepsOf(readFile(dir.file("trace")));
    ASSERT_GT(steps.size(), 10u);
    const std::vector<std::size_t> chosen = chosenSteps(steps);

    std::mutex lock;
    std::vector<std::string> failures;
    int killed = 0;
    std::size_t next = 0;
    const std::string want = std::string("{\"pref\":\"lastscore\",\"int\":") + scenario.cash + "}";
    const auto work = [&] {
        for (;;) {
            std::size_t index = 0;
            {
                const std::lock_guard<std::mutex> hold(lock);
                if (next == chosen.size()) return;
                index = chosen[next++];
            }
            const Step& step = steps[index];
            const std::string folder = dir.file("trial" + std::to_string(index));
            copyFolder(base, folder);
            scenario.damage(folder + "/progress.db");
            const ProgramRun kill = runProgram({{"--store", folder + "/progress.db", kRun[0], kRun[1]}, {}, folder, {}},
                                               {tracer(folder, "/dev/null", step.call, step.ordinal), {}});
            const ProgramRun after = runProgram({{"--store", folder + "/progress.db"}, "print pref lastscore\n", folder, {}});
            const std::lock_guard<std::mutex> hold(lock);
            if (kill.exitCode == 128 + SIGKILL) ++killed;
            if (after.exitCode != 0 || after.out.find(want) == std::string::npos) {
                failures.push_back("killed at " + step.call + " #" + std::to_string(step.ordinal) + " (step " +
                                   std::to_string(index) + "): " + after.out + after.err);
            }
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();
    for (const std::string& f : failures) ADD_FAILURE() << f;
    std::printf("%s: %zu steps, %zu kills tried, %d killed at their step, %zu next starts without the newest good "
                "backup's progress\n",
                scenario.name, steps.size(), chosen.size(), killed, failures.size());
    EXPECT_EQ(static_cast<std::size_t>(killed), chosen.size()) << "every run should reach the step it is killed at";
}

TEST(StoreRecoveryKills, DamagedStore) {
    killAtEveryStep({"damaged store", [](const std::string& p) { fs::resize_file(p, 1); }, "123456"});
}

TEST(StoreRecoveryKills, DamagedStoreAndNewestBackup) {
    killAtEveryStep({"damaged store and newest backup",
                     [](const std::string& p) {
                         fs::resize_file(p, 1);
                         writeFile(p + ".bak", "SQLite format 3");
                     },
                     "1000"});
}

TEST(StoreRecoveryKills, MissingStoreWithBackups) {
    killAtEveryStep({"missing store with backups", [](const std::string& p) { fs::remove(p); }, "123456"});
}

// A kill between the renames that move the backups down a place costs no generation:
// the next new generation fills the gap the kill left instead of pushing past it.
TEST(StoreRecoveryKills, AKillInsideTheBackupRotationKeepsEveryGeneration) {
    if (!haveStrace()) GTEST_SKIP() << "strace is not installed (scripts/bootstrap installs it)";
    prefs_test::TempDir dir;
    const std::string base = dir.file("base");
    fs::create_directories(base);
    for (int cash = 1; cash <= 4; ++cash) {
        const ProgramRun seeded = runProgram({{"--store", base + "/progress.db"}, "pref lastscore int " + std::to_string(cash) + "\n", base, {}});
        ASSERT_EQ(seeded.exitCode, 0) << seeded.err;
    }
    const auto batches = [](const std::string& file) {
        return std::stoll(prefs_test::rawQuery(file, "SELECT batches FROM checksum").value_or("-1"));
    };
    const std::string p = base + "/progress.db";
    const long long newest = batches(p + ".bak");
    const long long second = batches(p + ".bak.1");
    ASSERT_GT(newest, second);
    ASSERT_GT(batches(p + ".bak.1"), batches(p + ".bak.2"));
    const auto copyOf = [&](const std::string& folder) {
        fs::create_directories(folder);
        for (const char* name : {"", ".bak", ".bak.1", ".bak.2"}) fs::copy_file(p + name, folder + "/progress.db" + name);
        return folder + "/progress.db";
    };
    const std::string probe = copyOf(dir.file("probe"));
    const ProgramRun harmless =
        runProgram({{"--store", probe}, "pref lastscore int 5\n", dir.file("probe"), {}}, {tracer(dir.file("probe"), dir.file("trace")), {}});
    ASSERT_EQ(harmless.exitCode, 0);
    int renames = 0;
    for (const Step& step : stepsOf(readFile(dir.file("trace")))) renames += step.call == "rename" ? 1 : 0;
    ASSERT_GE(renames, 3);
    for (int k = 1; k <= renames; ++k) {
        SCOPED_TRACE("killed at rename #" + std::to_string(k));
        const std::string folder = dir.file("trial" + std::to_string(k));
        const std::string store = copyOf(folder);
        const ProgramRun kill = runProgram({{"--store", store}, "pref lastscore int 5\n", folder, {}},
                                           {tracer(folder, "/dev/null", "rename", k), {}});
        EXPECT_EQ(kill.exitCode, 128 + SIGKILL);
        // The next session's new generation.
        ASSERT_EQ(runProgram({{"--store", store}, "pref lastscore int 6\n", folder, {}}).exitCode, 0);
        const long long b0 = batches(store + ".bak"), b1 = batches(store + ".bak.1"), b2 = batches(store + ".bak.2");
        EXPECT_GT(b0, b1);
        EXPECT_GT(b1, b2) << "a generation went missing";
        // Only the oldest generation from before the kill may have gone.
        EXPECT_GE(b1, newest);
        EXPECT_GE(b2, second);
    }
}

}  // namespace
