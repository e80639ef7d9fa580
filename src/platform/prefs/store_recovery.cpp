#include "platform/prefs/store_recovery.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/log/log.hpp"
#include "platform/prefs/sqlite_handle.hpp"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The companions SQLite keeps beside a database; they only make sense with it.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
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

FileCheck classify(int rc) {
    switch (sqlite::primary(rc)) {
        case SQLITE_NOTADB: return {FileState::Damaged, "it is not a database"};
        case SQLITE_CORRUPT: return {FileState::Damaged, "it failed its integrity check"};
        default: return {FileState::Unusable, sqlite3_errstr(rc)};
    }
}

FileCheck checkOwnership(sqlite3* db) {
    const auto id = sqlite::queryInt(db, "PRAGMA application_id");
    if (!id) return classify(sqlite3_errcode(db));
    if (*id == kStoreApplicationId) {
        const auto version = sqlite::queryInt(db, "PRAGMA user_version");
        if (version && *version > kStoreSchemaVersion) return {FileState::Newer, "it comes from a newer lanesplit"};
        // Our mark on a file with other contents (a view, a trigger, another table) could
        // hang the load or swallow writes: only our one table is ours.
        const auto foreign = sqlite::queryInt(
            db, "SELECT count(*) FROM sqlite_schema WHERE NOT (type = 'table' AND name = 'settings')");
        const auto columns = sqlite::queryInt(
            db, "SELECT count(*) FROM pragma_table_info('settings') WHERE name IN ('key', 'kind', 'value')");
        if (!foreign || !columns || *foreign != 0 || *columns != 3) {
            return {FileState::Damaged, "its contents are not lanesplit's"};
        }
        return {FileState::Good, {}};
    }
    // An unmarked file is ours only while it is still empty.
    const auto tables = sqlite::queryInt(db, "SELECT count(*) FROM sqlite_schema");
    if (*id == 0 && tables && *tables == 0) return {FileState::Good, {}};
    return {FileState::Damaged, "it belongs to another program"};
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

// Moves the file and its companions to a dated name; returns that name.
std::optional<std::string> setAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + timestamp();
    std::string aside = base;
    for (int n = 2; exists(aside) || exists(aside + "-wal") || exists(aside + "-shm"); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    // Companions first: a log left behind alone would be replayed onto the next file.
    for (const char* suffix : kCompanions) {
        if (exists(path + suffix) && !renameDurably(path + suffix, aside + suffix, error)) return std::nullopt;
    }
    if (exists(path) && !renameDurably(path, aside, error)) return std::nullopt;
    return aside;
}

// Puts a checked copy of the backup in place of `path`; the backup itself is never opened.
FileCheck restoreBackup(const std::string& backup, const std::string& path) {
    if (!exists(backup)) return {FileState::Missing, {}};
    const std::string copy = path + ".restore";
    removeWithCompanions(copy);
    std::error_code ec;
    fs::copy_file(backup, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) return {FileState::Unusable, ec.message()};
    FileCheck check = checkStoreFile(copy);
    std::string error;
    if (check.state == FileState::Good &&
        !(syncPath(copy, O_RDONLY) && renameDurably(copy, path, error))) {
        check = {FileState::Unusable, error.empty() ? "cannot sync the copy" : error};
    }
    if (check.state != FileState::Good) removeWithCompanions(copy);
    return check;
}

// A new store is built under a temporary name and renamed into place, so a crash
// never leaves a half-made file that would look damaged at the next start.
bool createStoreFile(const std::string& path, std::string& error) {
    const std::string fresh = path + ".new";
    removeWithCompanions(fresh);
    {
        int rc = SQLITE_OK;
        const sqlite::Db db = sqlite::open(fresh, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
        if (!db) {
            error = sqlite3_errstr(rc);
            return false;
        }
        if (sqlite::queryText(db.get(), "PRAGMA journal_mode = WAL") != "wal") {
            error = sqlite3_errmsg(db.get());
            return false;
        }
        if (!initialiseSchema(db.get(), error)) return false;
    }  // closing folds the log into the file
    if (!syncPath(fresh, O_RDONLY)) {
        error = "cannot sync " + fresh + ": " + std::generic_category().message(errno);
        return false;
    }
    return renameDurably(fresh, path, error);
}

std::string restoreOutcome(const FileCheck& restored, const std::string& backup) {
    switch (restored.state) {
        case FileState::Good: return "restored the last good backup from " + backup + ".";
        case FileState::Missing: return "there is no backup, so the game starts from the beginning.";
        default:
            return "the backup " + backup + " could not be used either (" + restored.detail +
                   "), so the game starts from the beginning.";
    }
}

PreparedFile unusable(const std::string& reason) {
    return {Preparation::Unusable, "Progress cannot be saved: " + reason + "."};
}

// Takes the file as found out of the way, so that a good one can take its place.
PreparedFile recover(const std::string& path, const FileCheck& check) {
    const std::string backup = backupPath(path);
    std::string error;
    switch (check.state) {
        case FileState::Good: return {};
        case FileState::Unusable: return unusable(path + ": " + check.detail);
        case FileState::Newer:
            return {Preparation::Unusable, "Your saved progress at " + path +
                                               " comes from a newer version of lanesplit; it is left untouched "
                                               "and this run's progress will not be kept."};
        case FileState::Missing:
            if (hasCompanions(path)) {
                // A log without its database must not be replayed onto the next one.
                logWarning("Settings store", "setting aside the companions of the missing " + path);
                if (!setAside(path, error)) return unusable(error);
            }
            if (!exists(backup)) return {};
            return {Preparation::Recovered, "Your saved progress at " + path + " was missing; " +
                                                restoreOutcome(restoreBackup(backup, path), backup)};
        case FileState::Damaged: break;
    }
    const auto aside = setAside(path, error);
    if (!aside) {
        return {Preparation::Unusable, "Your saved progress at " + path + " was damaged (" + check.detail +
                                           ") and cannot be set aside: " + error +
                                           "; this run's progress will not be kept."};
    }
    logWarning("Settings store", path + " set aside as " + *aside + ": " + check.detail);
    return {Preparation::Recovered, "Your saved progress at " + path + " was damaged (" + check.detail +
                                        ") and has been set aside as " + *aside + "; " +
                                        restoreOutcome(restoreBackup(backup, path), backup)};
}

}  // namespace

std::string backupPath(const std::string& path) { return path + ".bak"; }

FileCheck checkStoreFile(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return {FileState::Missing, {}};
    if (!fs::is_regular_file(status)) return {FileState::Unusable, path + " is not a file"};
    if (fs::file_size(path, ec) == 0 && !ec) return {FileState::Damaged, "it was empty"};

    int rc = SQLITE_OK;
    const sqlite::Db db = sqlite::open(path, SQLITE_OPEN_READWRITE, rc);
    if (!db) return classify(rc);
    // Closing must not fold the log into a file that may be damaged, nor delete it:
    // a bad file is set aside with its log as it was found.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const sqlite::Statement check = sqlite::prepare(db.get(), "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return classify(rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return classify(rc);
    const auto* verdict = sqlite3_column_text(check.get(), 0);
    if (!verdict || std::string_view(reinterpret_cast<const char*>(verdict)) != "ok") {
        return {FileState::Damaged, "it failed its integrity check"};
    }
    return checkOwnership(db.get());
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

bool initialiseSchema(sqlite3* db, std::string& error) {
    if (sqlite::queryInt(db, "PRAGMA application_id") == kStoreApplicationId) return true;
    const std::string schema = "BEGIN IMMEDIATE;"
                               "CREATE TABLE IF NOT EXISTS settings("
                               "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                               "PRAGMA application_id = " + std::to_string(kStoreApplicationId) + ";"
                               "PRAGMA user_version = " + std::to_string(kStoreSchemaVersion) + ";"
                               "COMMIT;";
    if (sqlite::exec(db, schema.c_str()) == SQLITE_OK) return true;
    error = sqlite3_errmsg(db);
    sqlite::exec(db, "ROLLBACK");
    return false;
}

bool refreshBackup(sqlite3* db, const std::string& path, std::string& error) {
    const std::string backup = backupPath(path);
    const std::string temporary = backup + ".tmp";
    removeWithCompanions(temporary);  // VACUUM INTO refuses to overwrite, and a stale one is a crash's leftover
    int rc = SQLITE_OK;
    const sqlite::Statement vacuum = sqlite::prepare(db, "VACUUM INTO ?1", rc);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(vacuum.get(), 1, temporary.data(), static_cast<int>(temporary.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(vacuum.get());
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        removeWithCompanions(temporary);
        return false;
    }
    if (!syncPath(temporary, O_RDONLY)) {
        error = "cannot sync " + temporary + ": " + std::generic_category().message(errno);
        removeWithCompanions(temporary);
        return false;
    }
    return renameDurably(temporary, backup, error);
}

}  // namespace engine
