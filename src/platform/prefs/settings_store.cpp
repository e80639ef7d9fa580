/*
 * Keeps settings and rides in memory, in values_, and writes changes to a SQLite file in
 * checksummed batches. open locks and prepares the file, then connect loads its rows; lookups
 * after that read memory alone. Setters go through remember, which queues the key in unsaved_, and
 * flush commits the queue unless writes are held; lazy keys wait for poll to hand them to a worker
 * thread. The connection and batch_ are shared with that worker, so they must be used only after
 * settle or once it is idle. Lazy writes and checkpoints depend on poll being called regularly.
 */
#include "platform/prefs/settings_store.hpp"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/log/log.hpp"
#include "platform/prefs/sqlite_handle.hpp"
#include "platform/prefs/store_check.hpp"
#include "platform/prefs/store_contents.hpp"
#include "platform/prefs/store_path.hpp"
#include "platform/prefs/store_recovery.hpp"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kMemory = ":memory:";

// kind is replaced along with value, so a key can change from a number to text without leaving a
// stale type behind.
constexpr const char* kUpsert =
    "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// `errorAfter` is errno as the failed call left it: SQLite does not keep it for every failure.
std::string describeFailure(sqlite3* db, int rc, int errorAfter) {
    // SQLite's own record of the system error wins, and errorAfter fills in when that is 0. An I/O
    // error with ENOSPC therefore reads as "disk full", just as SQLITE_FULL does.
    const int error = sqlite3_system_errno(db) != 0 ? sqlite3_system_errno(db) : errorAfter;
    if (sqlite::primary(rc) == SQLITE_FULL || error == ENOSPC || error == EDQUOT) return "disk full";
    if (error == EFBIG) return "the file has reached its size limit";
    if (sqlite::primary(rc) == SQLITE_READONLY || error == EROFS || error == EACCES || error == EPERM) {
        return "its folder cannot be written";
    }
    if (error != 0) return std::generic_category().message(error);
    return sqlite3_errstr(rc);
}

// Goes on the messages returned from open, while problem_ keeps the bare sentence.
const std::string kNotKept = " This run's progress will not be kept.";

}  // namespace

void SettingsStore::CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SettingsStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

OpenResult SettingsStore::open(const StoreOptions& options) {
    // An in-memory store has a real connection but no path and no verified_ flag, so it takes no
    // locks and makes no backups.
    if (options.path == kMemory) {
        SettingsStore store(options);
        std::string error;
        if (!store.connect(kMemory, error)) logError("Settings store", "in-memory database unavailable: " + error);
        return {OpenStatus::Opened, std::move(store), {}};
    }
    if (options.path.empty()) {
        const std::string message = "Progress cannot be saved: there is no folder to keep it in.";
        return memoryOnly(options, OpenStatus::InMemory, {message + kNotKept}, message);
    }
    std::string error;
    if (options.createFolder) {
        std::error_code ec;
        const fs::path folder = fs::absolute(options.path, ec).parent_path();
        // ec carries over: the folders are created only if the absolute path was found, and the
        // check below covers both calls. A folder that already exists is no error.
        if (!ec) fs::create_directories(folder, ec);
        if (ec) {
            const std::string message = "Progress cannot be saved: cannot create the folder " + folder.string() + ": " + ec.message() + ".";
            return memoryOnly(options, OpenStatus::InMemory, {message + kNotKept}, message);
        }
    }
    const std::optional<std::string> resolved = resolveStorePath(options.path, error);
    if (!resolved) {
        const std::string message = "Progress cannot be saved: " + error + ".";
        return memoryOnly(options, OpenStatus::InMemory, {message + kNotKept}, message);
    }
    const std::string& path = *resolved;
    const auto inUse = [&] {
        return memoryOnly(options, OpenStatus::AlreadyInUse,
                          {"Another lanesplit is already running with the saved progress in " + path + "; close it first."},
                          "Progress cannot be saved: another lanesplit is using it.");
    };

    // The lock file comes first, before the database is looked at or prepared, so two games
    // starting together cannot both work on it. The lock moves into the store below and is held
    // until close.
    StoreLock::Attempt lock = StoreLock::acquire(path + ".lock", true);
    if (lock.status == LockStatus::Busy) return inUse();
    if (lock.status == LockStatus::Failed) {
        const std::string message = "Progress cannot be saved: " + lock.error + ".";
        OpenResult result = memoryOnly(options, OpenStatus::InMemory, {message + kNotKept}, message);
        result.store.loadReadOnly(path);  // a read-only folder still shows what was saved
        return result;
    }
    // The lock file may have been deleted under a running game: the database itself says.
    if (fs::exists(fs::symlink_status(path)) && StoreLock::acquire(path, false).status == LockStatus::Busy) return inUse();

    // Runs only after both lock checks, since preparing may change a file that a running game
    // would still be using.
    const PreparedFile prepared = prepareStoreFile(path);
    std::vector<std::string> messages;
    if (!prepared.message.empty()) messages.push_back(prepared.message);
    if (prepared.outcome == Preparation::Unusable) {
        OpenResult result = memoryOnly(options, OpenStatus::InMemory, std::move(messages), prepared.problem);
        // Rows that the preparation already read are used as they are; otherwise the file is read
        // once more, for display only.
        if (prepared.rows) {
            result.store.values_ = std::move(*prepared.rows);
        } else {
            result.store.loadReadOnly(path);
        }
        return result;
    }

    StoreLock::Attempt database = StoreLock::acquire(path, false);
    if (database.status == LockStatus::Busy) return inUse();
    SettingsStore store(options);
    // The store takes both locks before it connects, so the file is covered for as long as the
    // connection is open.
    store.lock_ = std::move(lock.lock);
    store.databaseLock_ = std::move(database.lock);
    store.path_ = path;
    if (database.status == LockStatus::Failed || !store.connect(path, error)) {
        const std::string message =
            "Progress cannot be saved: " + (database.status == LockStatus::Failed ? database.error : path + ": " + error) + ".";
        messages.push_back(message + kNotKept);
        OpenResult result = memoryOnly(options, OpenStatus::InMemory, std::move(messages), message);
        result.store.loadReadOnly(path);
        return result;
    }
    // Set only once the file has been prepared and loaded. Without it neither a write nor close
    // refreshes the backup, so an unchecked store cannot replace a good one.
    store.verified_ = true;
    const OpenStatus status = prepared.outcome == Preparation::Recovered ? OpenStatus::Recovered : OpenStatus::Opened;
    return {status, std::move(store), std::move(messages)};
}

SettingsStore SettingsStore::inMemory() { return std::move(open({kMemory}).store); }

OpenResult SettingsStore::memoryOnly(const StoreOptions& options, OpenStatus status, std::vector<std::string> messages,
                                     std::string problem) {
    // This store is never connected: db_ and upsert_ stay null, so remember queues nothing, flush
    // reports success and close returns at once.
    SettingsStore store(options);
    store.problem_ = std::move(problem);
    return {status, std::move(store), std::move(messages)};
}

// A file that cannot be written may still be read: the player keeps seeing the progress.
void SettingsStore::loadReadOnly(const std::string& path) {
    // Values are taken only from a file that checks out and yields its rows. Otherwise values_
    // stays as it was, and a file that does not exist gives no warning.
    FileCheck check = readAndCheck(path).check;
    if (check.state != FileState::Good || !check.rows) {
        if (fs::exists(path)) logWarning("Settings store", "the saved progress cannot be read either (" + check.detail + ")");
        return;
    }
    values_ = std::move(*check.rows);
    logWarning("Settings store", "showing the saved progress; this run's changes stay in memory");
}

bool SettingsStore::connect(const std::string& path, std::string& error) {
    int rc = SQLITE_OK;
    // A store on disk is opened without CREATE, so the file must have been made beforehand and a
    // missing one is an error rather than a new empty store. NOFOLLOW refuses a path that is a
    // symbolic link.
    const int flags = path == kMemory ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;
    sqlite::Db db = sqlite::open(path, flags, rc);
    if (!db) {
        error = sqlite3_errstr(rc);
        return false;
    }
    // db_ owns the connection from here on, so each later failure must go through disconnect,
    // after the error text has been taken from the connection.
    db_.reset(db.release());
    sqlite3* raw = db_.get();
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    const auto journal = sqlite::queryText(raw, "PRAGMA journal_mode = WAL");
    // An in-memory database cannot use write-ahead logging and answers "memory", so only a file
    // has to answer "wal".
    if (path != kMemory && journal != "wal") {
        error = "cannot switch to write-ahead logging (" + std::string(sqlite3_errmsg(raw)) + ")";
        disconnect();
        return false;
    }
    // Debian builds SQLite with FULL as the default even in WAL mode; NORMAL keeps every
    // commit safe from a crash of the game, and the checkpoints bound what a power cut takes.
    sqlite::exec(raw, "PRAGMA synchronous = NORMAL");
    // Counted in pages: a commit that leaves 64 or more pages in the log tries a checkpoint by
    // itself, besides those that poll posts.
    sqlite::exec(raw, "PRAGMA wal_autocheckpoint = 64");
    if (!initialiseSchema(raw, error) || !load(error)) {
        disconnect();
        return false;
    }
    // Prepared once: a write in a running ride parses no SQL.
    begin_.reset(sqlite::prepare(raw, "BEGIN IMMEDIATE", rc).release());
    // Each statement is prepared only if the one before succeeded, so rc and sqlite3_errmsg still
    // describe the first failure.
    if (rc == SQLITE_OK) upsert_.reset(sqlite::prepare(raw, kUpsert, rc).release());
    if (rc == SQLITE_OK) upsertRide_.reset(sqlite::prepare(raw, store_contents::kUpsertRide, rc).release());
    if (rc == SQLITE_OK) writeChecksum_.reset(sqlite::prepare(raw, store_contents::kWriteChecksum, rc).release());
    if (rc == SQLITE_OK) commit_.reset(sqlite::prepare(raw, "COMMIT", rc).release());
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(raw);
        disconnect();
        return false;
    }
    return true;
}

// Statements are finalized before the connection they belong to is closed. With upsert_ null,
// remember stops queueing and flush has nothing to do.
void SettingsStore::disconnect() {
    begin_.reset();
    upsert_.reset();
    upsertRide_.reset();
    writeChecksum_.reset();
    commit_.reset();
    db_.reset();
}

bool SettingsStore::load(std::string& error) {
    store_contents::ReadRows read = store_contents::readRows(db_.get());
    if (!read.rows) {
        error = read.error;
        return false;
    }
    // The checksum row also holds the batch count. values_ and batches_ are replaced only after
    // both reads succeed, so a failed load leaves them untouched.
    const auto sum = store_contents::storedChecksum(db_.get(), kStoreSchemaVersion);
    if (!sum) {
        error = "its checksum cannot be read";
        return false;
    }
    values_ = std::move(*read.rows);
    batches_ = sum->batches;
    return true;
}

SettingsStore::~SettingsStore() { close(); }

// The order matters: flush waits for the worker and writes what is left, the backup and the
// checkpoint need the open connection, the worker must be gone before its connection is, and the
// locks go last so that no other game gets in earlier. A second call finds db_ null and does
// nothing, which makes the destructor harmless after an explicit close.
void SettingsStore::close() {
    if (!db_) return;
    flush();  // lazily kept writes too
    if (!unsaved_.empty()) {
        logError("Settings store", std::to_string(unsaved_.size()) + " settings of this run could not be saved");
    }
    if (verified_ && unsaved_.empty() && writtenSinceBackup_) {
        std::string error;
        // A session that already made a generation updates that one, so it uses up no more than
        // one of the older backups.
        const BackupRefresh how = generationMade_ ? BackupRefresh::ReplaceNewest : BackupRefresh::NewGeneration;
        if (!refreshBackup(db_.get(), path_, how, error)) logWarning("Settings store", "the backup was not refreshed: " + error);
    }
    checkpoint();
    work_.worker.reset();
    disconnect();
    databaseLock_.release();
    lock_.release();
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) {
    // Ride keys are refused here because writeBatch expects packed text under them: a number there
    // would make its std::get throw.
    if (store_contents::isRideKey(key) || !remember(key, value)) return;
    if (!isLazy(key)) {
        if (held_ == 0) flush();
    } else if (!lazyDueAt_) {
        // Only the first lazy change sets the time. With a delay_ of, say, 5 s, changes at 100 s
        // and 103 s are both due at 105 s, so steady changes cannot put the write off for good.
        lazyDueAt_ = currentTime() + delay_;
    }
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    if (store_contents::isRideKey(key) || !remember(key, std::string(value))) return;
    if (!isLazy(key)) {
        if (held_ == 0) flush();
    } else if (!lazyDueAt_) {
        lazyDueAt_ = currentTime() + delay_;
    }
}

void SettingsStore::setMany(std::span<const Entry> entries) {
    bool changed = false;
    for (const Entry& entry : entries) {
        // remember stands before the ||, so it runs for each entry even when an earlier one has
        // already changed something.
        if (!store_contents::isRideKey(entry.key)) changed = remember(entry.key, entry.value) || changed;
    }
    // One flush for the whole list puts the entries in one transaction, so the file gets all of
    // them or none. Lazy keys in the list are written at once too.
    if (changed && held_ == 0) flush();
}

std::optional<SettingsStore::KeptRide> SettingsStore::keptRide(std::string_view name) const {
    const auto it = values_.find(std::string(store_contents::kRidePrefix) + std::string(name));
    if (it == values_.end()) return std::nullopt;
    const auto* packed = std::get_if<std::string>(&it->second);
    KeptRide ride;
    std::span<const std::uint8_t> bytes;
    // A value that is not text or does not unpack reads as no ride at all.
    if (!packed || !store_contents::unpackRide(*packed, ride.score, bytes)) return std::nullopt;
    ride.replay.assign(bytes.begin(), bytes.end());
    return ride;
}

// Looks only for the key and unpacks nothing, so it can say true for a ride that keptRide cannot
// return.
bool SettingsStore::keepsRide(std::string_view name) const {
    return values_.find(std::string(store_contents::kRidePrefix) + std::string(name)) != values_.end();
}

bool SettingsStore::keepRide(std::string_view name, std::int32_t score, std::span<const std::uint8_t> replay) {
    if (name.empty() || replay.size() > store_contents::kMaxRideBytes) return false;
    // An unchanged ride counts as kept. True means that memory holds it, not that it has reached
    // the file: the result of flush is not passed on.
    if (!remember(std::string(store_contents::kRidePrefix) + std::string(name), store_contents::packRide(score, replay))) {
        return true;
    }
    if (held_ == 0) flush();
    return true;
}

void SettingsStore::releaseWrites() {
    // Only the release that brings the count to 0 writes; with two holds, the first release just
    // counts down. Lazy changes alone do not cause a write and keep their own due time.
    if (held_ > 0 && --held_ == 0 && !onlyLazyUnsaved()) flush();
}

void SettingsStore::writeLazily(std::string_view key) {
    if (!isLazy(key)) lazyKeys_.emplace_back(key);
}

bool SettingsStore::isLazy(std::string_view key) const {
    return std::find(lazyKeys_.begin(), lazyKeys_.end(), key) != lazyKeys_.end();
}

bool SettingsStore::onlyLazyUnsaved() const {
    // True for an empty list as well, so callers that need something to write must check for that
    // themselves.
    return std::all_of(unsaved_.begin(), unsaved_.end(), [this](const std::string* key) { return isLazy(*key); });
}

bool SettingsStore::lazyPending() const {
    // A posted commit counts as pending because its keys have already left unsaved_.
    return commitPosted_ ||
           std::any_of(unsaved_.begin(), unsaved_.end(), [this](const std::string* key) { return isLazy(*key); });
}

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

bool SettingsStore::remember(std::string_view key, Value value) {
    auto it = values_.find(key);
    // The type is part of the comparison: the text "3" over the number 3 is a change and gets
    // written.
    if (it != values_.end() && it->second == value) return false;  // in the file already, or on its way
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    // unsaved_ points at the keys inside values_, so an entry must not be erased while it is
    // queued. A key changed several times is queued once, and its latest value is looked up when
    // the batch is built.
    if (upsert_ && std::find(unsaved_.begin(), unsaved_.end(), &it->first) == unsaved_.end()) {
        unsaved_.push_back(&it->first);
    }
    return true;
}

// Returns true when there is nothing to write or no database to write to. On failure the keys stay
// in unsaved_ for a later try, and false is returned.
bool SettingsStore::flush() {
    // A commit on the worker has to finish first: both use the same connection, batch_ and batch
    // number.
    settle();
    if (unsaved_.empty() || !upsert_) return true;
    prepareBatch();
    errno = 0;
    const int rc = writeBatch();
    const int errorAfter = errno;
    if (rc != SQLITE_OK) {
        batchFailed(db_.get(), rc, errorAfter);
        return false;
    }
    unsaved_.clear();
    lazyDueAt_.reset();
    batchWritten(false);
    return true;
}

void SettingsStore::prepareBatch() {
    // In key order, as the rows sit in the table.
    std::sort(unsaved_.begin(), unsaved_.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    batch_.writes.clear();
    for (const std::string* key : unsaved_) batch_.writes.push_back({key, values_.find(*key)->second});
    // Every key is then in the file or in this transaction, so the sum is over what the file will hold.
    batch_.number = batches_ + 1;
    // The sum covers all of values_, not just the changed rows. batches_ moves on only after a
    // commit: if it is 7, a failed batch 8 is built as number 8 again.
    batch_.crc = store_contents::checksum(kStoreSchemaVersion, batch_.number, values_);
}

int SettingsStore::writeBatch() {
    sqlite3* db = db_.get();
    // Runs on the caller's thread from flush or on the worker from runTasks. The first failing
    // step stops the loop and skips the checksum and the commit.
    int rc = sqlite::run(begin_.get());
    for (auto write = batch_.writes.begin(); rc == SQLITE_OK && write != batch_.writes.end(); ++write) {
        const std::string& name = *write->key;
        if (store_contents::isRideKey(name)) {
            rc = writeRide(name, std::get<std::string>(write->value));
            continue;
        }
        sqlite3_stmt* upsert = upsert_.get();
        // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the key and value
        // must stay in place until the bindings are cleared below.
        sqlite3_bind_text(upsert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        if (const auto* number = std::get_if<std::int32_t>(&write->value)) {
            sqlite3_bind_int(upsert, 2, store_contents::kKindInt);
            sqlite3_bind_int(upsert, 3, *number);
        } else {
            const std::string& text = std::get<std::string>(write->value);
            sqlite3_bind_int(upsert, 2, store_contents::kKindText);
            sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        rc = sqlite3_step(upsert);
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) {
        // The checksum row is written in the same transaction as the rows it covers, so a crash
        // cannot leave one without the other.
        sqlite3_bind_int64(writeChecksum_.get(), 1, batch_.crc);
        sqlite3_bind_int64(writeChecksum_.get(), 2, batch_.number);
        rc = sqlite3_step(writeChecksum_.get());
        sqlite3_reset(writeChecksum_.get());
        if (rc == SQLITE_DONE) rc = sqlite::run(commit_.get());
    }
    // Autocommit is off only while a transaction is open, so a failed BEGIN needs no rollback.
    // Left open, the transaction would make the next BEGIN fail. errno is put back because the
    // rollback may change it before the caller reads it.
    if (rc != SQLITE_OK && sqlite3_get_autocommit(db) == 0) {
        const int errorAfter = errno;
        sqlite::exec(db, "ROLLBACK");
        errno = errorAfter;
    }
    return rc;
}

int SettingsStore::writeRide(const std::string& key, const std::string& packed) {
    std::int32_t score = 0;
    std::span<const std::uint8_t> replay;
    store_contents::unpackRide(packed, score, replay);
    // In memory a ride shares values_ with the settings under a prefixed key; its row in the table
    // carries the bare name.
    const std::string_view name = std::string_view(key).substr(store_contents::kRidePrefix.size());
    sqlite3_stmt* upsert = upsertRide_.get();
    sqlite3_bind_text(upsert, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, score);
    // A replay is never empty; a zero-length blob still binds as a blob, not NULL.
    sqlite3_bind_blob(upsert, 3, replay.empty() ? "" : static_cast<const void*>(replay.data()),
                      static_cast<int>(replay.size()), SQLITE_STATIC);
    int rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SettingsStore::batchWritten(bool lazily) {
    batches_ = batch_.number;
    // The first batch after a checkpoint sets the time of the next one, and later batches do not
    // push it back.
    if (!checkpointAt_) checkpointAt_ = currentTime() + delay_;
    if (problem_) {
        problem_.reset();
        logWarning("Settings store", "progress is being saved again");
    }
    if (lazily) {
        writtenSinceBackup_ = true;  // a new generation waits for the next write the game asks to keep at once
    } else {
        refreshBackupAfterWrite();
    }
}

void SettingsStore::batchFailed(sqlite3* db, int rc, int errorAfter) {
    const std::string problem = "Progress cannot be saved: " + describeFailure(db, rc, errorAfter);
    ++failedWrites_;
    retryAt_ = currentTime() + delay_;
    // Warns only when the problem changes, so repeated retries on a full disk log one line.
    // batchWritten clears problem_ once a write succeeds.
    if (problem_ != problem) {
        logWarning({}, problem + " (" + std::to_string(unsaved_.size()) + " settings are kept for this run)");
        problem_ = problem;
    }
}

void SettingsStore::post(unsigned tasks) {
    // The callback captures this. Making the worker at the first post, not in open, keeps it from
    // pointing at a store that open then moves into its result.
    if (!work_.worker) work_.worker = std::make_unique<StoreWorker>([this](unsigned posted) { runTasks(posted); });
    work_.worker->post(tasks);
}

// Runs on the worker thread. A commit goes before a checkpoint posted with it, and the results are
// left in fields that collectWork reads once the worker is done.
void SettingsStore::runTasks(unsigned tasks) {
    if ((tasks & StoreWorker::Commit) != 0) {
        errno = 0;
        batch_.rc = writeBatch();
        batch_.errorAfter = errno;
    }
    if ((tasks & StoreWorker::Checkpoint) != 0) {
        errno = 0;
        checkpointRc_ = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        checkpointErrno_ = errno;
    }
}

void SettingsStore::settle() {
    if (work_.worker) work_.worker->drain();
    collectWork();
}

void SettingsStore::collectWork() {
    // The posted flags belong to the caller's side and are cleared here, so each result is handled
    // once. The worker must be idle by now.
    if (commitPosted_) {
        commitPosted_ = false;
        if (batch_.rc == SQLITE_OK) {
            batchWritten(true);
        } else {
            // Back into the list, to be written with the next batch.
            for (const PendingWrite& write : batch_.writes) {
                // A key changed again while the commit ran is in the list already, and its newer
                // value is the one the next batch takes.
                if (std::find(unsaved_.begin(), unsaved_.end(), write.key) == unsaved_.end()) unsaved_.push_back(write.key);
            }
            batchFailed(db_.get(), batch_.rc, batch_.errorAfter);
            lazyDueAt_ = retryAt_;
        }
    }
    if (checkpointPosted_) {
        checkpointPosted_ = false;
        if (checkpointRc_ == SQLITE_OK) {
            checkpointFailing_ = false;
        } else {
            // A failed checkpoint loses nothing, as the commits remain in the log. It is tried
            // again after the delay, and only the first failure in a row is logged.
            if (!checkpointAt_) checkpointAt_ = currentTime() + delay_;
            if (!checkpointFailing_) {
                logWarning("Settings store", "checkpoint failed: " + describeFailure(db_.get(), checkpointRc_, checkpointErrno_));
            }
            checkpointFailing_ = true;
        }
    }
}

// The first write after an open that checked out makes a new backup generation, so
// even a session that is killed leaves one; later writes reach the backup at close.
void SettingsStore::refreshBackupAfterWrite() {
    writtenSinceBackup_ = true;
    if (!verified_ || generationMade_ || path_.empty()) return;
    generationMade_ = true;  // once a session, even when it fails: a full disk must not slow every write
    std::string error;
    if (refreshBackup(db_.get(), path_, BackupRefresh::NewGeneration, error)) {
        writtenSinceBackup_ = false;
    } else {
        logWarning("Settings store", "the backup was not refreshed: " + error);
    }
}

void SettingsStore::poll() {
    if (commitPosted_ || checkpointPosted_) {
        // Never waits: while the worker is busy, the call returns and a later poll collects the
        // result.
        if (work_.worker && work_.worker->busy()) return;
        collectWork();
    }
    if (!checkpointAt_ && unsaved_.empty()) return;
    const Clock::time_point now = currentTime();
    if (!unsaved_.empty() && (!retryAt_ || now >= *retryAt_)) {
        // Lazily kept writes go to the worker once due; anything else is a failed write's retry.
        if (!onlyLazyUnsaved()) {
            if (retryAt_) flush();
        } else if (lazyDueAt_ && now >= *lazyDueAt_) {
            // The batch is built here, on the caller's thread, before the list is cleared and the
            // worker starts, so values_ can go on changing during the commit.
            prepareBatch();
            unsaved_.clear();
            lazyDueAt_.reset();
            commitPosted_ = true;
            post(StoreWorker::Commit);
        }
    }
    if (checkpointAt_ && now >= *checkpointAt_ && !checkpointPosted_ && db_) {
        checkpointAt_.reset();
        checkpointPosted_ = true;
        post(StoreWorker::Checkpoint);
    }
}

// Copies the log into the database file and cuts the log to zero length, on the caller's thread.
// The worker must have finished, which close and resetProgress ensure beforehand.
void SettingsStore::checkpoint() {
    if (!db_) return;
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

bool SettingsStore::resetProgress() {
    // Waits for a running commit and collects its result first; otherwise a failed one would later
    // put keys back that no longer exist.
    settle();
    values_.clear();
    // Both lists hold pointers into values_, which has just been emptied, so they are cleared
    // before anything can read them.
    unsaved_.clear();
    batch_.writes.clear();
    lazyDueAt_.reset();
    if (!db_) return true;  // nothing of this run is kept anyway
    if (path_.empty()) {
        // In memory: the rows go, the sum follows.
        sqlite::exec(db_.get(), "DELETE FROM settings; DELETE FROM rides");
        return flush();
    }
    // The checkpoint brings the main file up to date before it is set aside, and the connection
    // and its lock are given up before the file is replaced. lock_ stays held throughout, so no
    // other game can step in.
    checkpoint();
    disconnect();
    databaseLock_.release();
    std::string kept;
    std::string error;
    // A new store is created only if the old one was set aside, so a failure there does not
    // overwrite the old progress.
    bool ok = setAsideEverything(path_, "reset", kept, error) && createStoreFile(path_, error);
    if (ok) {
        StoreLock::Attempt database = StoreLock::acquire(path_, false);
        ok = database.status == LockStatus::Locked;
        if (!ok) error = database.error.empty() ? "another program holds the new store" : database.error;
        databaseLock_ = std::move(database.lock);
    }
    if (ok) ok = connect(path_, error);
    if (!ok) {
        // Leaves the store without a connection: later changes stay in memory and are not queued.
        disconnect();
        problem_ = "Progress cannot be saved: the reset failed: " + error;
        logWarning({}, *problem_);
        return false;
    }
    verified_ = true;
    // The new store starts without a backup of its own, so its next immediate write makes a new
    // generation.
    generationMade_ = false;
    writtenSinceBackup_ = false;
    logInfo("Settings store", "progress reset; the old progress is kept as " + kept);
    return true;
}

StorePragmas SettingsStore::pragmas() const {
    if (work_.worker) work_.worker->drain();  // the connection is one thread's at a time
    StorePragmas result;
    sqlite3* db = db_.get();
    if (!db) return result;
    // A number that cannot be read is reported as -1. Without a connection the default values are
    // returned instead.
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
