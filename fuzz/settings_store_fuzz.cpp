// Fuzz target for the settings store opened on a damaged database file. Every open must
// give a usable store: the file as it is, or set aside with a message for the player.
// The writes that then returned must be there at the next open.
//
// The input is the database file. Its length modulo 3 picks what lies beside it:
// nothing, a good backup, or the same bytes as a backup (damaged too, most likely).
// A good backup must survive every input: restored, kept, or moved down a generation,
// its bytes are still in the folder afterwards.
//
// An input starting with "WAL!" damages the log instead: a good store whose last commit
// is still in its -wal file, with the input's bytes after two bytes of offset written
// over that log. The store must then hold the last commit or the one before, nothing else.

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fuzz_check.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_recovery.hpp"

namespace {

namespace fs = std::filesystem;
using engine::OpenStatus;
using engine::SettingsStore;

// The store's file lives alone in a folder of this process, so everything it leaves
// beside it (.lock, .bak, -wal, -shm, .corrupt-*) can be found and removed.
class Scratch {
public:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string root = base && *base ? base : (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
        std::string pattern = root + "/lanesplit-store-fuzz-XXXXXX";
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder");
        folder_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string path() const { return (folder_ / "progress.db").string(); }

    void clear() const {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) fs::remove_all(entry.path(), ec);
    }

    // The damaged files set aside (without their -wal and -shm companions).
    std::vector<std::string> setAside() const {
        std::vector<std::string> found;
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("progress.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm") &&
                !name.ends_with("-journal")) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

private:
    fs::path folder_;
};

void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(out.good(), "cannot write the input file");
}

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when some file in the folder holds exactly these bytes.
bool folderHolds(const Scratch& scratch, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(scratch.path()).parent_path(), ec)) {
        if (entry.is_regular_file(ec) && readFile(entry.path().string()) == bytes) return true;
    }
    return false;
}

engine::StoreOptions options(const std::string& path) {
    return {.path = path, .checkpointDelay = std::chrono::milliseconds(0)};
}

// A good store file, made once: the backup for the inputs that ask for one.
const std::vector<std::uint8_t>& goodBackup(const Scratch& scratch) {
    static const std::vector<std::uint8_t> bytes = [&scratch] {
        scratch.clear();
        {
            auto opened = SettingsStore::open(options(scratch.path()));
            opened.store.setInt("cash", 1200);
            opened.store.setString("name", "rider");
        }
        std::vector<std::uint8_t> file = readFile(scratch.path());
        scratch.clear();
        FUZZ_CHECK(!file.empty(), "the good backup was not made");
        return file;
    }();
    return bytes;
}

// A good store (cash 1200, name "rider", folded into the file) with one more commit
// (cash 3000, name "wal") still in its log, and the backup the first session left.
struct LoggedStore {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> log;
    std::vector<std::uint8_t> backup;
};

const LoggedStore& loggedStore(const Scratch& scratch) {
    static const LoggedStore made = [&scratch] {
        scratch.clear();
        LoggedStore s;
        {
            auto opened = SettingsStore::open(options(scratch.path()));
            opened.store.setInt("cash", 1200);
            opened.store.setString("name", "rider");
        }
        s.backup = readFile(engine::backupPath(scratch.path()));
        {
            auto opened = SettingsStore::open({.path = scratch.path(), .checkpointDelay = std::chrono::hours(1)});
            const SettingsStore::Entry commit[] = {{"cash", 3000}, {"name", std::string("wal")}};
            opened.store.setMany(commit);  // one commit: either all of it is replayed or none
            s.file = readFile(scratch.path());
            s.log = readFile(scratch.path() + "-wal");
        }
        scratch.clear();
        FUZZ_CHECK(!s.file.empty() && !s.log.empty() && !s.backup.empty(), "the logged store was not made");
        return s;
    }();
    return made;
}

// FUZZ_VERBOSE=1 prints what each open did, to see which paths a corpus reaches.
void describe(const engine::OpenResult& opened) {
    static const bool verbose = std::getenv("FUZZ_VERBOSE") != nullptr;
    if (!verbose) return;
    constexpr const char* kNames[] = {"Opened", "Recovered", "InMemory", "AlreadyInUse"};
    std::fprintf(stderr, "  %s\n", kNames[static_cast<int>(opened.status)]);
    for (const std::string& message : opened.messages) std::fprintf(stderr, "    %s\n", message.c_str());
}

// `inputIsTheFile`: the file was the input as it is (not rebuilt from a log).
void checkOpen(const engine::OpenResult& opened, const Scratch& scratch, const std::vector<std::uint8_t>& input,
               bool inputIsTheFile) {
    FUZZ_CHECK(opened.status != OpenStatus::AlreadyInUse, "the store is in use by nobody but reads as busy");
    const SettingsStore& store = opened.store;
    switch (opened.status) {
        case OpenStatus::Opened:
            FUZZ_CHECK(store.persistent(), "opened, but writes do not go to the file");
            FUZZ_CHECK(scratch.setAside().empty(), "opened as it was, yet something was set aside");
            break;
        case OpenStatus::Recovered:
            FUZZ_CHECK(store.persistent(), "recovered, but writes do not go to the file");
            FUZZ_CHECK(!opened.messages.empty(), "recovered without telling the player");
            // The input file always exists, so recovering means it was set aside, as it was:
            // the player's old progress may still be rescued from it.
            {
                const std::vector<std::string> aside = scratch.setAside();
                FUZZ_CHECK(aside.size() == 1, "recovered, but the damaged file was not set aside once");
                FUZZ_CHECK(!inputIsTheFile || readFile(aside.front()) == input,
                           "the file set aside is not the file that was found");
            }
            break;
        case OpenStatus::InMemory:
            FUZZ_CHECK(!store.persistent(), "in memory, but writes go to a file");
            FUZZ_CHECK(!opened.messages.empty(), "in memory without telling the player");
            FUZZ_CHECK(store.problem().has_value(), "in memory without a problem to show");
            break;
        case OpenStatus::AlreadyInUse: break;
    }
}

// The four operations, on keys the file may or may not hold already.
void exercise(SettingsStore& store) {
    store.setInt("cash", 5000);
    store.setString("cash", "oops");  // a key changes type
    store.setInt("cash", -7);
    store.setString("bike", "red");
    store.setInt("level1", 1);
    FUZZ_CHECK(store.getInt("cash", 99) == -7, "an int write does not read back");
    FUZZ_CHECK(store.getString("cash", "missing") == "missing", "an int reads as a string");
    FUZZ_CHECK(store.getString("bike", "") == "red", "a string write does not read back");
    FUZZ_CHECK(store.getInt("bike", 42) == 42, "a string reads as an int");
    FUZZ_CHECK(store.getInt("level1", 0) == 1, "an int write does not read back");
    FUZZ_CHECK(store.getInt("never written", 3) == 3, "a missing key does not read as the default");
    (void)store.getString("name", "");  // whatever the file held
    store.poll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    static const engine::LogSink quiet = engine::setLogSink([](std::string_view) {});
    (void)quiet;
    const std::vector<std::uint8_t>& backup = goodBackup(scratch);
    const std::string path = scratch.path();

    scratch.clear();
    const bool logDamage = size >= 6 && std::string_view(reinterpret_cast<const char*>(data), 4) == "WAL!";
    const std::vector<std::uint8_t>* goodBackup = nullptr;
    std::vector<std::uint8_t> input(data, data + size);
    if (logDamage) {
        const LoggedStore& logged = loggedStore(scratch);
        std::vector<std::uint8_t> log = logged.log;
        const std::size_t at = (std::size_t{data[4]} << 8) | data[5];
        for (std::size_t i = 6; i < size && at + i - 6 < log.size(); ++i) log[at + i - 6] = data[i];
        writeFile(path, logged.file.data(), logged.file.size());
        writeFile(path + "-wal", log.data(), log.size());
        writeFile(engine::backupPath(path), logged.backup.data(), logged.backup.size());
        goodBackup = &logged.backup;
        input = logged.file;
    } else {
        writeFile(path, data, size);
        switch (size % 3) {
            case 1:
                writeFile(engine::backupPath(path), backup.data(), backup.size());
                goodBackup = &backup;
                break;
            case 2: writeFile(engine::backupPath(path), data, size); break;
            default: break;
        }
    }

    bool saved = false;
    {
        engine::OpenResult opened = SettingsStore::open(options(path));
        describe(opened);
        checkOpen(opened, scratch, input, !logDamage);
        if (logDamage) {
            // The log's frames carry checksums: damage ends the replay, it never invents values.
            const std::int32_t cash = opened.store.getInt("cash", 0);
            const std::string name = opened.store.getString("name", "");
            FUZZ_CHECK(opened.status != OpenStatus::InMemory, "a damaged log made the store unusable");
            FUZZ_CHECK((cash == 1200 && name == "rider") || (cash == 3000 && name == "wal"),
                       "a damaged log gave values that were never written together");
        }
        exercise(opened.store);
        saved = opened.store.persistent() && opened.store.failedWrites() == 0;
    }
    if (saved) {
        // What the store took and accepted it must give back, untouched, next time.
        engine::OpenResult again = SettingsStore::open(options(path));
        FUZZ_CHECK(again.status == OpenStatus::Opened, "a file the store just wrote is not accepted at the next open");
        FUZZ_CHECK(again.store.getInt("cash", 99) == -7, "a saved int is lost");
        FUZZ_CHECK(again.store.getString("bike", "") == "red", "a saved string is lost");
        FUZZ_CHECK(again.store.getInt("level1", 0) == 1, "a saved int is lost");
    }
    if (goodBackup) FUZZ_CHECK(folderHolds(scratch, *goodBackup), "the good backup did not survive");
    scratch.clear();
    return 0;
}
