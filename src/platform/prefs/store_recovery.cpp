#include "platform/prefs/store_recovery.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/prefs/sqlite_handle.hpp"

namespace engine {
namespace fs = std::filesystem;
using store_contents::Rows;

namespace {

// The companions SQLite keeps beside a database; they only make sense with it.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return syncPath(parent.empty() ? std::string(".") : parent.string(), O_RDONLY | O_DIRECTORY);
}

// A rename that lasts: the folder entry is synced too.
bool renameDurably(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        error = "cannot rename " + from + ": " + ec.message();
        return false;
    }
    syncFolderOf(to);
    return true;
}

bool hasCompanions(const std::string& path) {
    for (const char* suffix : kCompanions) {
        if (exists(path + suffix)) return true;
    }
    return false;
}

void removeWithCompanions(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    for (const char* suffix : kCompanions) fs::remove(path + suffix, ec);
}

// What an error of the library says about the file: "SQL logic error" at open is a
// header or schema the library cannot make sense of, which is damage too.
FileCheck classify(int rc) {
    switch (sqlite::primary(rc)) {
        case SQLITE_NOTADB: return {FileState::Damaged, "it is not a database", {}};
        case SQLITE_CORRUPT: return {FileState::Damaged, "it failed its integrity check", {}};
        case SQLITE_ERROR: return {FileState::Damaged, "its header or schema is damaged", {}};
        default: return {FileState::Unusable, sqlite3_errstr(rc), {}};
    }
}

// The first bytes of the file, read without following a link.
std::optional<std::string> readHeader(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    std::string header(kSqliteHeader.size(), '\0');
    const ssize_t n = ::read(fd, header.data(), header.size());
    error = errno;
    ::close(fd);
    if (n < 0) return std::nullopt;
    header.resize(static_cast<std::size_t>(n));
    return header;
}

FileCheck checkContents(sqlite3* db) {
    const auto id = sqlite::queryInt(db, "PRAGMA application_id");
    const auto version = sqlite::queryInt(db, "PRAGMA user_version");
    if (!id || !version) return classify(sqlite3_errcode(db));
    const auto objects = sqlite::queryInt(db, "SELECT count(*) FROM sqlite_schema");
    if (*id != kStoreApplicationId) {
        // An unmarked file is ours only while it is still empty.
        if (*id == 0 && *version == 0 && objects && *objects == 0) return {FileState::Good, {}, Rows{}};
        return {FileState::Damaged, "it belongs to another program", {}};
    }
    // Our mark on a file with other contents (a view, a trigger, another table) could
    // hang the load or swallow writes: only our tables are ours.
    const auto foreign = sqlite::queryInt(
        db, "SELECT count(*) FROM sqlite_schema WHERE NOT (type = 'table' AND name IN ('settings', 'checksum'))");
    const auto columns = sqlite::queryInt(
        db, "SELECT count(*) FROM pragma_table_info('settings') WHERE name IN ('key', 'kind', 'value')");
    const bool ourShape = foreign && columns && *foreign == 0 && *columns == 3;
    store_contents::ReadRows read = ourShape ? store_contents::readRows(db) : store_contents::ReadRows{};
    const std::optional<std::uint32_t> stored = ourShape ? store_contents::storedChecksum(db) : std::nullopt;
    const bool sumsToOurs = read.rows && stored && *stored == store_contents::checksum(kStoreSchemaVersion, *read.rows);
    if (*version > kStoreSchemaVersion) {
        // A newer game may shape and sum its file its own way; contents that sum to ours
        // under our layout number mean the number itself was damaged.
        if (sumsToOurs) return {FileState::Damaged, "its header is damaged", {}};
        return {FileState::Newer, "it comes from a newer lanesplit", {}};
    }
    if (!ourShape) return {FileState::Damaged, "its contents are not lanesplit's", {}};
    if (!read.rows) {
        if (read.unreadableValue) return {FileState::Damaged, read.error, {}};
        return classify(sqlite3_errcode(db));
    }
    if (*version == kStoreLayoutWithoutChecksum && !stored) return {FileState::Good, {}, std::move(read.rows)};
    if (*version != kStoreSchemaVersion) return {FileState::Damaged, "its header is damaged", {}};
    if (!sumsToOurs) return {FileState::Damaged, "its contents do not match their checksum", {}};
    return {FileState::Good, {}, std::move(read.rows)};
}

FileCheck checkOpenDatabase(sqlite3* db, CheckDepth depth) {
    int rc = SQLITE_OK;
    const sqlite::Statement check =
        sqlite::prepare(db, depth == CheckDepth::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return classify(rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return classify(rc);
    const auto* verdict = sqlite3_column_text(check.get(), 0);
    if (!verdict || std::string_view(reinterpret_cast<const char*>(verdict)) != "ok") {
        return {FileState::Damaged, "it failed its integrity check", {}};
    }
    return checkContents(db);
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

// Moves the file and its companions to `file.<why>-<date>`; returns that name.
std::optional<std::string> setAside(const std::string& file, const std::string& why, std::string& error) {
    const std::string base = file + "." + why + "-" + timestamp();
    std::string aside = base;
    for (int n = 2; exists(aside) || exists(aside + "-wal") || exists(aside + "-shm") || exists(aside + "-journal"); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    // Companions first: a log left behind alone would be replayed onto the next file.
    for (const char* suffix : kCompanions) {
        if (exists(file + suffix) && !renameDurably(file + suffix, aside + suffix, error)) return std::nullopt;
    }
    if (exists(file) && !renameDurably(file, aside, error)) return std::nullopt;
    return aside;
}

// Puts a checked copy of the backup in place of `path`; the backup itself is never opened.
FileCheck restoreBackup(const std::string& backup, const std::string& path) {
    const std::string copy = path + ".restore";
    removeWithCompanions(copy);
    std::error_code ec;
    fs::copy_file(backup, copy, fs::copy_options::overwrite_existing, ec);
    FileCheck check = ec ? FileCheck{FileState::Unusable, ec.message(), {}} : checkStoreFile(copy, CheckDepth::Full);
    std::string error;
    if (check.state == FileState::Good && !(syncPath(copy, O_RDONLY) && renameDurably(copy, path, error))) {
        check = {FileState::Unusable, error.empty() ? "cannot sync the copy" : error, {}};
    }
    if (check.state != FileState::Good) removeWithCompanions(copy);
    return check;
}

PreparedFile unusable(const std::string& reason) {
    return {Preparation::Unusable, "Progress cannot be saved: " + reason + "."};
}

// Tries the backups newest first. One that cannot be used is set aside under a dated
// name, so nothing later writes over it; `said` tells the player what happened to each.
bool restoreNewestGoodBackup(const std::string& path, std::string& said) {
    for (int generation = 0; generation < kBackupGenerations; ++generation) {
        const std::string backup = backupPath(path, generation);
        if (!exists(backup)) continue;
        const FileCheck restored = restoreBackup(backup, path);
        if (restored.state == FileState::Good) {
            said += "restored the last good backup from " + backup + ".";
            return true;
        }
        std::string error;
        const auto aside = setAside(backup, "unusable", error);
        said += "the backup " + backup + " could not be used either (" + restored.detail + ")" +
                (aside ? " and is kept as " + *aside : "") + "; ";
    }
    said += said.empty() ? "there is no backup, so the game starts from the beginning."
                         : "so the game starts from the beginning.";
    return false;
}

// Takes the file as found out of the way, so that a good one can take its place.
PreparedFile recover(const std::string& path, const FileCheck& check) {
    std::string error;
    switch (check.state) {
        case FileState::Good: return {};
        case FileState::Unusable: return unusable(path + ": " + check.detail);
        case FileState::Newer:
            return {Preparation::Unusable, "Your saved progress at " + path +
                                               " comes from a newer version of lanesplit; it is left untouched "
                                               "and this run's progress will not be kept."};
        case FileState::Missing: {
            // A missing file is a fresh start (the player deleted it): old backups are kept
            // aside under dated names and never brought back on their own.
            std::vector<std::string> kept;
            for (int generation = 0; generation < kBackupGenerations; ++generation) {
                const std::string backup = backupPath(path, generation);
                if (!exists(backup)) continue;
                const auto aside = setAside(backup, "reset", error);
                if (!aside) return unusable(error);
                kept.push_back(*aside);
            }
            if (hasCompanions(path)) {
                // A log without its database must not be replayed onto the next one.
                logWarning("Settings store", "setting aside the companions of the missing " + path);
                if (!setAside(path, "orphan", error)) return unusable(error);
            }
            if (kept.empty()) return {};
            std::string list;
            for (const std::string& name : kept) list += (list.empty() ? "" : ", ") + name;
            return {Preparation::Recovered, "Your saved progress at " + path +
                                                " was missing, so the game starts from the beginning; the old "
                                                "backups are kept as " + list + "."};
        }
        case FileState::Damaged: break;
    }
    const auto aside = setAside(path, "corrupt", error);
    if (!aside) {
        return {Preparation::Unusable, "Your saved progress at " + path + " was damaged (" + check.detail +
                                           ") and cannot be set aside: " + error +
                                           "; this run's progress will not be kept."};
    }
    logWarning("Settings store", path + " set aside as " + *aside + ": " + check.detail);
    std::string said;
    restoreNewestGoodBackup(path, said);
    return {Preparation::Recovered, "Your saved progress at " + path + " was damaged (" + check.detail +
                                        ") and has been set aside as " + *aside + "; " + said};
}

bool runTransaction(sqlite3* db, const std::string& sql, std::string& error) {
    if (sqlite::exec(db, sql.c_str()) == SQLITE_OK) return true;
    error = sqlite3_errmsg(db);
    sqlite::exec(db, "ROLLBACK");
    return false;
}

// Records the checksum of what the table holds now, inside the caller's transaction.
bool writeChecksumOfTable(sqlite3* db, std::string& error) {
    const store_contents::ReadRows read = store_contents::readRows(db);
    if (!read.rows) {
        error = read.error;
        return false;
    }
    int rc = SQLITE_OK;
    const sqlite::Statement write = sqlite::prepare(db, store_contents::kWriteChecksum, rc);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(write.get(), 1, store_contents::checksum(kStoreSchemaVersion, *read.rows));
    if (rc == SQLITE_OK) rc = sqlite3_step(write.get());
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

}  // namespace

std::string backupPath(const std::string& path, int generation) {
    return path + ".bak" + (generation == 0 ? std::string() : "." + std::to_string(generation));
}

FileCheck checkStoreFile(const std::string& path, CheckDepth depth) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return {FileState::Missing, {}, {}};
    if (!fs::is_regular_file(status)) return {FileState::Unusable, path + " is not a file", {}};
    if (fs::file_size(path, ec) == 0 && !ec) return {FileState::Damaged, "it was empty", {}};
    // The library takes a file too short for a header as empty, and would start it anew.
    int error = 0;
    const auto header = readHeader(path, error);
    if (!header) return {FileState::Unusable, std::generic_category().message(error), {}};
    if (*header != kSqliteHeader) return {FileState::Damaged, "it is not a database", {}};

    int rc = SQLITE_OK;
    // The full check is for copies and backups, which are read and never changed.
    const int mode = depth == CheckDepth::Full ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const sqlite::Db db = sqlite::open(path, mode | SQLITE_OPEN_NOFOLLOW, rc);
    if (!db) return classify(rc);
    // Closing must not fold the log into a file that may be damaged, nor delete it:
    // a bad file is set aside with its log as it was found.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return checkOpenDatabase(db.get(), depth);
}

FileCheck readStoreCopy(const std::string& path) {
    constexpr std::uintmax_t kLargest = std::uintmax_t{64} << 20;  // far beyond any store
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size < kSqliteHeader.size() || size > kLargest) return {FileState::Unusable, "it cannot be read", {}};
    std::ifstream in(path, std::ios::binary);
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(size));
    if (!bytes) return {FileState::Unusable, "out of memory", {}};
    in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(size));
    if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) {
        sqlite3_free(bytes);
        return {FileState::Unusable, "it cannot be read", {}};
    }
    // The copy has no log beside it: it is read as a plain database file.
    bytes[18] = 1;
    bytes[19] = 1;
    int rc = SQLITE_OK;
    const sqlite::Db db = sqlite::open(":memory:", SQLITE_OPEN_READWRITE, rc);
    if (!db) {
        sqlite3_free(bytes);
        return classify(rc);
    }
    rc = sqlite3_deserialize(db.get(), "main", bytes, static_cast<sqlite3_int64>(size), static_cast<sqlite3_int64>(size),
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) return classify(rc);
    return checkOpenDatabase(db.get(), CheckDepth::Full);
}

PreparedFile prepareStoreFile(const std::string& path) {
    PreparedFile prepared = recover(path, checkStoreFile(path));
    std::string error;
    if (prepared.outcome != Preparation::Unusable && !exists(path) && !createStoreFile(path, error)) {
        std::string message = unusable("cannot create " + path + ": " + error).message;
        if (!prepared.message.empty()) message = prepared.message + " " + message;
        return {Preparation::Unusable, message};
    }
    return prepared;
}

bool createStoreFile(const std::string& path, std::string& error) {
    const std::string fresh = path + ".new";
    removeWithCompanions(fresh);
    bool made = false;
    {
        int rc = SQLITE_OK;
        const sqlite::Db db = sqlite::open(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, rc);
        if (!db) {
            error = sqlite3_errstr(rc);
        } else if (sqlite::queryText(db.get(), "PRAGMA journal_mode = WAL") != "wal") {
            error = sqlite3_errmsg(db.get());
        } else {
            made = initialiseSchema(db.get(), error);
        }
    }  // closing folds the log into the file
    if (made && !syncPath(fresh, O_RDONLY)) {
        error = "cannot sync " + fresh + ": " + std::generic_category().message(errno);
        made = false;
    }
    if (made) made = renameDurably(fresh, path, error);
    if (!made) removeWithCompanions(fresh);  // nothing half-made is left behind
    return made;
}

bool initialiseSchema(sqlite3* db, std::string& error) {
    const auto id = sqlite::queryInt(db, "PRAGMA application_id");
    const auto version = sqlite::queryInt(db, "PRAGMA user_version");
    if (id == kStoreApplicationId && version == kStoreSchemaVersion) return true;
    const bool fromLayoutWithoutChecksum = id == kStoreApplicationId && version == kStoreLayoutWithoutChecksum;
    if (!fromLayoutWithoutChecksum && id != 0) {
        error = "the file is not a lanesplit store";
        return false;
    }
    const std::string marks = "PRAGMA application_id = " + std::to_string(kStoreApplicationId) + ";" +
                              "PRAGMA user_version = " + std::to_string(kStoreSchemaVersion) + ";";
    if (!runTransaction(db,
                        "BEGIN IMMEDIATE;"
                        "CREATE TABLE IF NOT EXISTS settings("
                        "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;" +
                            std::string(store_contents::kChecksumTable) + ";",
                        error)) {
        return false;
    }
    if (!writeChecksumOfTable(db, error)) {
        sqlite::exec(db, "ROLLBACK");
        return false;
    }
    if (fromLayoutWithoutChecksum) logInfo("Settings store", "the store now keeps a checksum of its contents");
    return runTransaction(db, marks + "COMMIT;", error);
}

bool refreshBackup(sqlite3* db, const std::string& path, BackupRefresh how, std::string& error) {
    const std::string newest = backupPath(path);
    const std::string temporary = newest + ".tmp";
    removeWithCompanions(temporary);  // VACUUM INTO refuses to overwrite, and a stale one is a crash's leftover
    int rc = SQLITE_OK;
    const sqlite::Statement vacuum = sqlite::prepare(db, "VACUUM INTO ?1", rc);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(vacuum.get(), 1, temporary.data(), static_cast<int>(temporary.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(vacuum.get());
    const auto fail = [&](std::string why) {
        error = std::move(why);
        removeWithCompanions(temporary);
        return false;
    };
    if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db));
    const FileCheck copy = checkStoreFile(temporary, CheckDepth::Full);
    if (copy.state != FileState::Good || !copy.rows) return fail("the copy does not check out (" + copy.detail + ")");
    if (exists(newest)) {
        // No key is ever deleted: a copy without a key the backup holds has lost progress.
        const FileCheck previous = checkStoreFile(newest, CheckDepth::Full);
        if (previous.state == FileState::Good && previous.rows) {
            for (const auto& [key, value] : *previous.rows) {
                if (!copy.rows->contains(key)) return fail("the store holds less than the backup (\"" + key + "\")");
            }
        }
    }
    if (!syncPath(temporary, O_RDONLY)) return fail("cannot sync " + temporary + ": " + std::generic_category().message(errno));
    if (how == BackupRefresh::NewGeneration) {
        for (int generation = kBackupGenerations - 1; generation > 0; --generation) {
            const std::string older = backupPath(path, generation - 1);
            if (exists(older) && !renameDurably(older, backupPath(path, generation), error)) return fail(error);
        }
    }
    if (!renameDurably(temporary, newest, error)) return fail(error);
    return true;
}

bool setAsideEverything(const std::string& path, const std::string& why, std::string& kept, std::string& error) {
    const auto aside = setAside(path, why, error);
    if (!aside) return false;
    kept = *aside;
    for (int generation = 0; generation < kBackupGenerations; ++generation) {
        const std::string backup = backupPath(path, generation);
        if (exists(backup) && !setAside(backup, why, error)) return false;
    }
    return true;
}

}  // namespace engine
