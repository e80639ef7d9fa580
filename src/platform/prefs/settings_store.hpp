#pragma once
// The player's saved settings and progress: a flat map from keys to 32-bit
// integers or strings, kept in SQLite and read from memory, so a write shows at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/prefs/store_lock.hpp"
#include "platform/prefs/store_worker.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct StoreOptions {
    std::string path;  // a file, or ":memory:" to keep nothing
    // New writes reach the database file this long after they were made, and at close:
    // the most a power cut can take. A crash of the game loses nothing.
    std::chrono::milliseconds checkpointDelay{2000};
    // What the delays are measured on; empty: the steady clock. Tests step it by hand.
    std::function<std::chrono::steady_clock::time_point()> clock{};
    // Whether a missing folder of `path` is made. A path the player typed is taken as
    // it is: a missing folder there is a typing error, not a place to create.
    bool createFolder = true;
};

enum class OpenStatus {
    Opened,        // the file as it was, or a new one
    Recovered,     // the file was damaged or missing: the backup or the defaults are in use
    InMemory,      // the file cannot be used at all: this run keeps nothing
    AlreadyInUse,  // another game holds this store: the app says so and exits
};

// The connection's settings as SQLite reports them.
struct StorePragmas {
    std::string journalMode;
    int synchronous = -1;  // 0 off, 1 normal, 2 full
    int walAutocheckpoint = -1;
    int busyTimeoutMs = -1;
    std::int64_t applicationId = 0;
    std::int64_t userVersion = 0;
};

struct OpenResult;

class SettingsStore {
public:
    // Always gives a usable store; on a file that cannot be used it lives in memory
    // (with what the file holds, when it can still be read), and the result's messages
    // tell the player what happened. Nothing is logged of those messages: the caller
    // shows them. The backups are refreshed from a store that checked out at open, at
    // its first write (a new generation) and when it closes.
    static OpenResult open(const StoreOptions& options);
    static SettingsStore inMemory();

    SettingsStore(SettingsStore&& other) noexcept = default;
    SettingsStore& operator=(SettingsStore&&) = delete;
    ~SettingsStore();

    // A missing key, or one holding the other type, reads as `missing`.
    void setInt(std::string_view key, std::int32_t value);
    std::int32_t getInt(std::string_view key, std::int32_t missing) const;
    void setString(std::string_view key, std::string_view value);
    std::string getString(std::string_view key, std::string_view missing) const;

    using StoredValue = std::variant<std::int32_t, std::string>;

    // Several keys in one transaction: after a crash the file holds all of them or none.
    struct Entry {
        std::string_view key;
        StoredValue value;
    };
    void setMany(std::span<const Entry> entries);

    // The best rides, one per name (a way of playing, a level), in a table of their own:
    // a score and a recorded ride's bytes. Checked, summed, backed up and recovered with
    // the settings; a reset of progress forgets them.
    struct KeptRide {
        std::int32_t score = 0;
        std::vector<std::uint8_t> replay;
    };
    std::optional<KeptRide> keptRide(std::string_view name) const;
    bool keepsRide(std::string_view name) const;
    // Writes at once, unless writes are held (then with them, in one transaction).
    // A replay larger than any ride makes is refused (false).
    bool keepRide(std::string_view name, std::int32_t score, std::span<const std::uint8_t> replay);

    // While held, writes stay in memory; the release writes them all in one transaction
    // (a frame that banks a ride and keeps its recording holds them from its start to its end).
    void holdWrites() { ++held_; }
    void releaseWrites();

    // A fresh start: the store, its companions and every backup are set aside under
    // dated names (never deleted) and an empty store takes their place. False, with
    // `problem()` saying why, when that failed; the store then runs in memory, empty.
    bool resetProgress();

    // Writes of this key (a running score that changes many times a second) are kept in
    // memory and reach the file off the caller's thread within `checkpointDelay`; any
    // other write takes them along in its own transaction at once, as does closing.
    void writeLazily(std::string_view key);
    bool writesLazily(std::string_view key) const { return isLazy(key); }
    // True while a lazily kept write has not reached the file yet.
    bool lazyPending() const;
    // Writes what is kept lazily now, on this thread: for a host about to stop running
    // the game without closing it (a browser page being hidden or left). False when the
    // write failed (`problem()` says why); the values stay kept for the next try.
    bool saveNow() { return flush(); }
    // Returns once the store's own thread has done what it was given (a lazy write, a
    // checkpoint): for whoever reads the file behind the store's back.
    void finishBackgroundWork() { settle(); }

    // What a key holds, for tools that must tell a missing key from a default (the script driver).
    std::optional<StoredValue> lookup(std::string_view key) const;

    // Called every frame: checkpoints and retries failed writes when due; cheap otherwise.
    void poll();

    // Writes what is still in memory, refreshes the backup and folds the log into the
    // file, as at the end of a run; the store reads on from memory and keeps nothing more.
    void close();

    // Why progress is not reaching the file right now, for the player to see.
    const std::optional<std::string>& problem() const { return problem_; }
    // Write attempts that did not reach the file; their values stay in memory and are retried.
    std::size_t failedWrites() const { return failedWrites_; }
    // True when writes go to a file.
    bool persistent() const { return databaseLock_.held() && db_ != nullptr; }
    StorePragmas pragmas() const;

private:
    using Value = std::variant<std::int32_t, std::string>;
    using Clock = std::chrono::steady_clock;
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };

    explicit SettingsStore(const StoreOptions& options) : delay_(options.checkpointDelay), clock_(options.clock) {}
    Clock::time_point currentTime() const { return clock_ ? clock_() : Clock::now(); }
    static OpenResult memoryOnly(const StoreOptions& options, OpenStatus status, std::vector<std::string> messages,
                                 std::string problem);
    bool connect(const std::string& path, std::string& error);
    bool load(std::string& error);
    void loadReadOnly(const std::string& path);
    // Keeps the value in memory and marks it for the file; true when it changed anything.
    bool remember(std::string_view key, Value value);
    bool isLazy(std::string_view key) const;
    bool onlyLazyUnsaved() const;
    // Writes every value not yet in the file, and the checksum, in one transaction.
    bool flush();
    // One write transaction of `batch_`: its rows, then the checksum row. SQLite's code.
    int writeBatch();
    // One best ride's row, inside writeBatch's transaction.
    int writeRide(const std::string& key, const std::string& packed);
    // Fills `batch_` with every unsaved value and the sum and count the file will hold after it.
    void prepareBatch();
    void batchFailed(sqlite3* db, int rc, int errorAfter);
    void batchWritten(bool lazily);
    // The worker's side: the tasks it was given.
    void runTasks(unsigned tasks);
    // Waits for the worker and takes in what it did; after it, the connection is this thread's.
    void settle();
    void collectWork();
    void post(unsigned tasks);
    void refreshBackupAfterWrite();
    void checkpoint();
    void disconnect();

    // First, so they are let go only after the connection closed: the lock file, which
    // keeps two games from preparing the file at once, and the database itself.
    StoreLock lock_;
    StoreLock databaseLock_;
    std::string path_;
    std::unique_ptr<sqlite3, CloseDb> db_;
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> begin_;
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> upsert_;
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> upsertRide_;
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> writeChecksum_;
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> commit_;
    std::map<std::string, Value, std::less<>> values_;
    // Keys of values_ held in memory, not yet in the file, each once; a list rather than
    // a set so that marking a key in a running ride needs no allocation.
    std::vector<const std::string*> unsaved_;
    std::optional<std::string> problem_;
    // The worker goes first and is made anew after a move: its thread calls back into this store.
    struct WorkerSlot {
        std::unique_ptr<StoreWorker> worker;
        WorkerSlot() = default;
        WorkerSlot(WorkerSlot&& other) noexcept {
            if (other.worker) other.worker->drain();
            other.worker.reset();
        }
    };
    WorkerSlot work_;
    struct PendingWrite {
        const std::string* key;
        Value value;
    };
    // The transaction being written, by this thread or the worker: reused, so a lazy
    // write in a ride allocates nothing once it has run.
    struct Batch {
        std::vector<PendingWrite> writes;
        std::uint32_t crc = 0;
        std::int64_t number = 0;
        int rc = 0;
        int errorAfter = 0;
    } batch_;
    bool commitPosted_ = false;
    bool checkpointPosted_ = false;
    int checkpointRc_ = 0;
    int checkpointErrno_ = 0;
    std::vector<std::string> lazyKeys_;
    std::optional<Clock::time_point> lazyDueAt_;
    std::size_t failedWrites_ = 0;
    std::int64_t batches_ = 0;  // write transactions the file has taken, kept in its checksum row
    std::chrono::milliseconds delay_;
    std::function<Clock::time_point()> clock_;
    std::optional<Clock::time_point> checkpointAt_;
    std::optional<Clock::time_point> retryAt_;
    bool checkpointFailing_ = false;
    bool verified_ = false;          // the file checked out at open: it may refresh the backups
    bool generationMade_ = false;    // this session already made a new backup generation
    bool writtenSinceBackup_ = false;
    int held_ = 0;  // holdWrites without their release
};

struct OpenResult {
    OpenStatus status;
    SettingsStore store;
    std::vector<std::string> messages;  // for the player, one line each
};

}  // namespace engine
