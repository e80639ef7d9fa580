#include "platform/prefs/settings_store.hpp"

#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/log/log.hpp"
#include "platform/prefs/sqlite_handle.hpp"
#include "platform/prefs/store_recovery.hpp"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr int kKindInt = 0;
constexpr int kKindText = 1;

constexpr const char* kUpsert =
    "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// `errorAfter` is errno as the failed call left it: SQLite does not keep it for every failure.
std::string describeFailure(sqlite3* db, int rc, int errorAfter) {
    const int error = sqlite3_system_errno(db) != 0 ? sqlite3_system_errno(db) : errorAfter;
    if (sqlite::primary(rc) == SQLITE_FULL || error == ENOSPC || error == EDQUOT) return "disk full";
    if (error == EFBIG) return "the file has reached its size limit";
    if (sqlite::primary(rc) == SQLITE_READONLY || error == EROFS || error == EACCES || error == EPERM) {
        return "its folder cannot be written";
    }
    if (error != 0) return std::generic_category().message(error);
    return sqlite3_errstr(rc);
}

}  // namespace

void SettingsStore::CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SettingsStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

OpenResult SettingsStore::open(const StoreOptions& options) {
    const std::string& path = options.path;
    if (path == ":memory:") {
        SettingsStore store(options);
        std::string error;
        if (!store.connect(path, error)) logError("Settings store", "in-memory database unavailable: " + error);
        return {OpenStatus::Opened, std::move(store), {}};
    }
    const std::string notKept = " This run's progress will not be kept.";
    if (path.empty()) {
        const std::string message = "Progress cannot be saved: there is no folder to keep it in.";
        return memoryOnly(options, OpenStatus::InMemory, {message + notKept}, message);
    }
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        const std::string message = "Progress cannot be saved: cannot create the folder " + folder.string() + ": " + ec.message() + ".";
        return memoryOnly(options, OpenStatus::InMemory, {message + notKept}, message);
    }

    StoreLock::Attempt lock = StoreLock::acquire(path + ".lock");
    if (lock.status == LockStatus::Busy) {
        return memoryOnly(options, OpenStatus::AlreadyInUse,
                          {"Another lanesplit is already running with the saved progress in " + path + "; close it first."},
                          "Progress cannot be saved: another lanesplit is using it.");
    }
    if (lock.status == LockStatus::Failed) {
        const std::string message = "Progress cannot be saved: " + lock.error + ".";
        return memoryOnly(options, OpenStatus::InMemory, {message + notKept}, message);
    }

    const PreparedFile prepared = prepareStoreFile(path);
    std::vector<std::string> messages;
    if (!prepared.message.empty()) messages.push_back(prepared.message);
    if (prepared.outcome == Preparation::Unusable) {
        return memoryOnly(options, OpenStatus::InMemory, std::move(messages), prepared.message);
    }

    SettingsStore store(options);
    store.lock_ = std::move(lock.lock);
    std::string error;
    if (!store.connect(path, error)) {
        const std::string message = "Progress cannot be saved: " + path + ": " + error + ".";
        messages.push_back(message + notKept);
        return memoryOnly(options, OpenStatus::InMemory, std::move(messages), message);
    }
    for (const std::string& message : messages) log(LogLevel::info, {}, message);  // the program shows them
    if (!refreshBackup(store.db_.get(), path, error)) logWarning("Settings store", "the backup was not refreshed: " + error);
    const OpenStatus status = prepared.outcome == Preparation::Recovered ? OpenStatus::Recovered : OpenStatus::Opened;
    return {status, std::move(store), std::move(messages)};
}

SettingsStore SettingsStore::inMemory() { return std::move(open({":memory:"}).store); }

OpenResult SettingsStore::memoryOnly(const StoreOptions& options, OpenStatus status, std::vector<std::string> messages,
                                     std::string problem) {
    for (const std::string& message : messages) log(LogLevel::info, {}, message);  // the program shows them
    SettingsStore store(options);
    store.problem_ = std::move(problem);
    return {status, std::move(store), std::move(messages)};
}

bool SettingsStore::connect(const std::string& path, std::string& error) {
    int rc = SQLITE_OK;
    sqlite::Db db = sqlite::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
    if (!db) {
        error = sqlite3_errstr(rc);
        return false;
    }
    db_.reset(db.release());
    sqlite3* raw = db_.get();
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    const auto journal = sqlite::queryText(raw, "PRAGMA journal_mode = WAL");
    if (path != ":memory:" && journal != "wal") {
        error = "cannot switch to write-ahead logging (" + std::string(sqlite3_errmsg(raw)) + ")";
        return false;
    }
    // Debian builds SQLite with FULL as the default even in WAL mode; NORMAL keeps every
    // commit safe from a crash of the game, and the checkpoints bound what a power cut takes.
    sqlite::exec(raw, "PRAGMA synchronous = NORMAL");
    sqlite::exec(raw, "PRAGMA wal_autocheckpoint = 64");
    if (!initialiseSchema(raw, error) || !load(error)) return false;
    upsert_.reset(sqlite::prepare(raw, kUpsert, rc).release());
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(raw);
        return false;
    }
    return true;
}

bool SettingsStore::load(std::string& error) {
    int rc = SQLITE_OK;
    const sqlite::Statement rows = sqlite::prepare(db_.get(), "SELECT key, kind, value FROM settings", rc);
    while (rows && (rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::string key = columnText(rows.get(), 0);
        const int kind = sqlite3_column_int(rows.get(), 1);
        const int type = sqlite3_column_type(rows.get(), 2);
        const std::int64_t number = sqlite3_column_int64(rows.get(), 2);
        if (kind == kKindInt && type == SQLITE_INTEGER && number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max()) {
            values_.emplace(std::move(key), static_cast<std::int32_t>(number));
        } else if (kind == kKindText && type == SQLITE_TEXT) {
            values_.emplace(std::move(key), columnText(rows.get(), 2));
        } else {
            // Left in the file untouched; the game reads its default until it writes the key again.
            logWarning("Settings store", "ignoring the unreadable setting \"" + key + "\"");
        }
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_.get());
        return false;
    }
    return true;
}

SettingsStore::~SettingsStore() {
    if (!db_) return;
    retryUnsaved();
    checkpoint();
    if (!unsaved_.empty()) {
        logError("Settings store", std::to_string(unsaved_.size()) + " settings of this run could not be saved");
    }
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) { store(key, value); }

void SettingsStore::setString(std::string_view key, std::string_view value) { store(key, std::string(value)); }

std::optional<SettingsStore::StoredValue> SettingsStore::lookup(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::int32_t SettingsStore::getInt(std::string_view key, std::int32_t missing) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return missing;
    const auto* value = std::get_if<std::int32_t>(&it->second);
    return value ? *value : missing;
}

std::string SettingsStore::getString(std::string_view key, std::string_view missing) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(missing);
    const auto* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(missing);
}

void SettingsStore::store(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value && !unsaved_.contains(key)) return;  // already in the file
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    if (!upsert_) return;
    if (save(it->first, it->second)) retryUnsaved();
}

bool SettingsStore::save(const std::string& key, const Value& value) {
    sqlite3_stmt* upsert = upsert_.get();
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(upsert, 2, kKindInt);
        sqlite3_bind_int(upsert, 3, *number);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(upsert, 2, kKindText);
        sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    errno = 0;
    const int rc = sqlite3_step(upsert);  // one statement in autocommit: its own transaction
    const int errorAfter = errno;
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    const Clock::time_point now = currentTime();
    if (rc == SQLITE_DONE) {
        unsaved_.erase(key);
        if (!checkpointAt_) checkpointAt_ = now + delay_;
        if (unsaved_.empty() && problem_) {
            problem_.reset();
            logWarning("Settings store", "progress is being saved again");
        }
        return true;
    }
    unsaved_.insert(key);
    ++failedWrites_;
    retryAt_ = now + delay_;
    std::string problem = "Progress cannot be saved: " + describeFailure(db_.get(), rc, errorAfter);
    if (problem_ != problem) {
        logWarning({}, problem + " (\"" + key + "\" is kept for this run)");
        problem_ = std::move(problem);
    }
    return false;
}

void SettingsStore::retryUnsaved() {
    if (unsaved_.empty()) return;
    const std::vector<std::string> keys(unsaved_.begin(), unsaved_.end());
    for (const std::string& key : keys) {
        const auto it = values_.find(key);
        if (!save(it->first, it->second)) return;  // still failing: try again later
    }
}

void SettingsStore::poll() {
    if (!checkpointAt_ && unsaved_.empty()) return;
    const Clock::time_point now = currentTime();
    if (!unsaved_.empty() && retryAt_ && now >= *retryAt_) retryUnsaved();
    if (checkpointAt_ && now >= *checkpointAt_) checkpoint();
}

void SettingsStore::checkpoint() {
    errno = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    const int errorAfter = errno;
    if (rc == SQLITE_OK) {
        checkpointAt_.reset();
        checkpointFailing_ = false;
        return;
    }
    checkpointAt_ = currentTime() + delay_;
    if (!checkpointFailing_) logWarning("Settings store", "checkpoint failed: " + describeFailure(db_.get(), rc, errorAfter));
    checkpointFailing_ = true;
}

StorePragmas SettingsStore::pragmas() const {
    StorePragmas result;
    sqlite3* db = db_.get();
    if (!db) return result;
    const auto number = [db](const char* sql) { return sqlite::queryInt(db, sql).value_or(-1); };
    result.journalMode = sqlite::queryText(db, "PRAGMA journal_mode").value_or("");
    result.synchronous = static_cast<int>(number("PRAGMA synchronous"));
    result.walAutocheckpoint = static_cast<int>(number("PRAGMA wal_autocheckpoint"));
    result.busyTimeoutMs = static_cast<int>(number("PRAGMA busy_timeout"));
    result.applicationId = number("PRAGMA application_id");
    result.userVersion = number("PRAGMA user_version");
    return result;
}

}  // namespace engine
