// Recovery, in the order its steps reach the disk:
//
//  1. A `progress.db.restore` left by an earlier start means a restore was decided and
//     its copy is whole and synced: it is finished (step 5) before anything else.
//  2. The store is checked. Good, and not older than its newest backup (the backup
//     counts as many write batches or fewer): it opens as it is.
//  3. Missing, damaged, or older than its newest backup: every backup is read and
//     checked in memory. One that cannot be read (no permission, an I/O error) may be
//     the newest, so nothing is decided: the run shows the best progress it could read,
//     keeps nothing, and the next start tries again. A backup whose content is proven
//     damaged is set aside under a dated name, one rename each.
//  4. The newest good backup's checked bytes are written to `progress.db.restore.tmp`,
//     synced, and renamed to `progress.db.restore`. A full disk or a size limit stops
//     here with nothing changed but a removed temporary file.
//  5. The store's log and index, then the store, are renamed aside; the restore copy
//     is renamed into place.
//
// A kill between any two steps leaves either the damaged store and every backup (the
// next start begins again at 2) or the restore copy (the next start finishes at 1).

#include "platform/prefs/store_recovery.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/prefs/sqlite_handle.hpp"
#include "platform/prefs/store_files.hpp"

namespace engine {
namespace fs = std::filesystem;
namespace files = store_files;
using store_contents::Rows;

namespace {

std::string restorePath(const std::string& path) { return path + ".restore"; }

struct Backup {
    std::string path;
    ReadCheck read;
};

std::vector<Backup> scanBackups(const std::string& path) {
    std::vector<Backup> found;
    for (int generation = 0; generation < kBackupGenerations; ++generation) {
        std::string file = backupPath(path, generation);
        if (files::exists(file)) found.push_back({file, readAndCheck(file)});
    }
    return found;
}

// The good backup with the most write batches; of two with as many, the newer generation.
const Backup* newestGood(const std::vector<Backup>& backups) {
    const Backup* best = nullptr;
    for (const Backup& b : backups) {
        if (b.read.check.state == FileState::Good && (!best || b.read.check.batches > best->read.check.batches)) best = &b;
    }
    return best;
}

const Backup* unreadable(const std::vector<Backup>& backups) {
    for (const Backup& b : backups) {
        if (b.read.check.state == FileState::Unusable) return &b;
    }
    return nullptr;
}

PreparedFile unusable(const std::string& reason) {
    const std::string problem = "Progress cannot be saved: " + reason + ".";
    return {Preparation::Unusable, problem, problem, {}};
}

// The folder refuses a step just now: nothing more is changed, and the run shows `rows`.
PreparedFile notNow(std::string message, const std::string& why, std::optional<Rows> rows) {
    message += rows ? " This run shows that progress but keeps nothing new; lanesplit tries again at the next start."
                    : " This run keeps nothing; lanesplit tries again at the next start.";
    return {Preparation::Unusable, std::move(message), "Progress cannot be saved: " + why + ".", std::move(rows)};
}

// The restore copy is made whole and synced under a temporary name, then renamed: once
// `path.restore` exists the restore is decided, and any later start finishes it.
bool stageRestore(const std::string& path, const std::string& image, std::string& error) {
    const std::string staging = restorePath(path) + ".tmp";
    files::removeWithCompanions(staging);
    if (files::writeDurably(staging, image, error) && files::renameDurably(staging, restorePath(path), error)) return true;
    std::error_code ec;
    fs::remove(staging, ec);
    return false;
}

// Puts the restore copy in place of `path`, setting aside whatever stands there with its
// companions; `keptAs` names where a store found there went.
bool swapInRestore(const std::string& path, std::string& keptAs, std::string& error) {
    if (files::exists(path)) {
        const auto aside = files::setAside(path, "corrupt", error);
        if (!aside) return false;
        keptAs = *aside;
    } else if (files::hasCompanions(path)) {
        // A log without its database must not be replayed onto the restored one.
        if (!files::setAside(path, "orphan", error)) return false;
    }
    return files::renameDurably(restorePath(path), path, error);
}

std::optional<PreparedFile> finishInterruptedRestore(const std::string& path) {
    const std::string restore = restorePath(path);
    if (!files::exists(restore)) return std::nullopt;
    const std::string opening = "Your saved progress at " + path + " was being restored from its backup when lanesplit stopped";
    ReadCheck staged = readAndCheck(restore);
    if (staged.check.state == FileState::Unusable) {
        return notNow(opening + ", and the restored copy cannot be read now (" + staged.check.detail + ").",
                      "the restored copy cannot be read", std::nullopt);
    }
    if (staged.check.state != FileState::Good) {
        // Only a power cut can cut a synced copy short: the recovery starts over.
        logWarning("Settings store", "an unfinished restore copy was unusable (" + staged.check.detail + ")");
        files::removeWithCompanions(restore);
        return std::nullopt;
    }
    std::string kept;
    std::string error;
    if (!swapInRestore(path, kept, error)) {
        return notNow(opening + "; the restore cannot be finished now (" + error + ").", error, std::move(staged.check.rows));
    }
    return PreparedFile{Preparation::Recovered,
                        opening + "; the restore is now complete" +
                            (kept.empty() ? "." : " (the file found in its place is kept as " + kept + ")."),
                        {}, {}};
}

// `opening` says what was wrong with the store ("Your saved progress at … was damaged (…)").
PreparedFile restoreFromBackups(const std::string& path, const std::string& opening) {
    const std::vector<Backup> backups = scanBackups(path);
    const Backup* best = newestGood(backups);
    if (const Backup* locked = unreadable(backups)) {
        // It may be the newest: nothing is decided until it can be read.
        return notNow(opening + ", and its backup " + locked->path + " cannot be read now (" + locked->read.check.detail + ").",
                      "the backup " + locked->path + " cannot be read", best ? best->read.check.rows : std::nullopt);
    }
    std::string said;
    for (const Backup& b : backups) {
        if (b.read.check.state == FileState::Good) continue;
        std::string error;
        const auto aside = files::setAside(b.path, "unusable", error);
        said += "the backup " + b.path + " could not be used either (" + b.read.check.detail + ")" +
                (aside ? " and is kept as " + *aside : "") + "; ";
    }
    std::string error;
    std::string kept;
    if (!best) {
        if (files::exists(path)) {
            const auto aside = files::setAside(path, "corrupt", error);
            if (!aside) return notNow(opening + " and cannot be set aside (" + error + ").", error, std::nullopt);
            kept = *aside;
        } else if (files::hasCompanions(path) && !files::setAside(path, "orphan", error)) {
            return notNow(opening + "; its leftover log cannot be set aside (" + error + ").", error, std::nullopt);
        }
        said += said.empty() ? "there is no backup, so the game starts from the beginning."
                             : "so the game starts from the beginning.";
    } else {
        if (!stageRestore(path, best->read.image, error)) {
            return notNow(opening + "; its backup " + best->path + " holds your progress, but it cannot be put in place now (" +
                              error + ").",
                          error, best->read.check.rows);
        }
        if (!swapInRestore(path, kept, error)) {
            return notNow(opening + " and cannot be set aside (" + error + ").", error, best->read.check.rows);
        }
        said += "restored the last good backup from " + best->path + ".";
    }
    if (!kept.empty()) logWarning("Settings store", path + " set aside as " + kept);
    return {Preparation::Recovered, opening + (kept.empty() ? "; " : " and has been set aside as " + kept + "; ") + said, {}, {}};
}

// A file of the layout without checksum is kept as it was before it is sealed with one.
void keepOldLayout(const std::string& path) {
    const std::string aside = files::asideName(path, "layout1");
    int rc = SQLITE_OK;
    const sqlite::Db db = sqlite::open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, rc);
    const sqlite::Statement vacuum = db ? sqlite::prepare(db.get(), "VACUUM INTO ?1", rc) : nullptr;
    if (vacuum) rc = sqlite3_bind_text(vacuum.get(), 1, aside.data(), static_cast<int>(aside.size()), SQLITE_TRANSIENT);
    if (vacuum && rc == SQLITE_OK) rc = sqlite3_step(vacuum.get());
    if (rc != SQLITE_DONE || !files::syncFile(aside)) {
        logWarning("Settings store", "the store of the old layout could not be kept as " + aside);
        files::removeWithCompanions(aside);
        return;
    }
    logInfo("Settings store", "the store of the old layout is kept as " + aside);
}

bool runTransaction(sqlite3* db, const std::string& sql, std::string& error) {
    if (sqlite::exec(db, sql.c_str()) == SQLITE_OK) return true;
    error = sqlite3_errmsg(db);
    sqlite::exec(db, "ROLLBACK");
    return false;
}

// Records the checksum of what the tables hold now, with the count of write batches
// the file has taken so far, inside the caller's transaction.
bool writeChecksumOfTable(sqlite3* db, std::int64_t batches, std::string& error) {
    const store_contents::ReadRows read = store_contents::readRows(db);
    if (!read.rows) {
        error = read.error;
        return false;
    }
    int rc = SQLITE_OK;
    const sqlite::Statement write = sqlite::prepare(db, store_contents::kWriteChecksum, rc);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(write.get(), 1, store_contents::checksum(kStoreSchemaVersion, batches, *read.rows));
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(write.get(), 2, batches);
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

namespace {

PreparedFile prepareInPlace(const std::string& path) {
    if (auto finished = finishInterruptedRestore(path)) return *finished;
    const FileCheck check = checkStoreFile(path);
    const std::string opening = "Your saved progress at " + path;
    switch (check.state) {
        case FileState::Unusable: return unusable(path + ": " + check.detail);
        case FileState::Newer: {
            const std::string message = opening +
                                        " comes from a newer version of lanesplit; it is left untouched "
                                        "and this run's progress will not be kept.";
            return {Preparation::Unusable, message, message, {}};
        }
        case FileState::Missing: {
            // Deleted or lost, the backups hold the progress; "Reset progress" is the way to start afresh.
            for (int generation = 0; generation < kBackupGenerations; ++generation) {
                if (files::exists(backupPath(path, generation))) return restoreFromBackups(path, opening + " was missing");
            }
            std::string error;
            if (files::hasCompanions(path) && !files::setAside(path, "orphan", error)) return unusable(error);
            return {};
        }
        case FileState::Damaged: return restoreFromBackups(path, opening + " was damaged (" + check.detail + ")");
        case FileState::Good: break;
    }
    // Each backup was copied from this store, which only ever adds batches: a store with
    // fewer than its newest backup has lost writes (its log was deleted or damaged).
    const std::vector<Backup> backups = scanBackups(path);
    if (const Backup* best = newestGood(backups); best && best->read.check.batches > check.batches) {
        return restoreFromBackups(path, opening + " was damaged (it holds older progress than its own backup: "
                                                  "its log was lost or damaged)");
    }
    if (check.layout == kStoreLayoutWithoutChecksum) keepOldLayout(path);
    return {};
}

}  // namespace

PreparedFile prepareStoreFile(const std::string& path) {
    PreparedFile prepared = prepareInPlace(path);
    std::string error;
    if (prepared.outcome != Preparation::Unusable && !files::exists(path) && !createStoreFile(path, error)) {
        PreparedFile failed = unusable("cannot create " + path + ": " + error);
        if (!prepared.message.empty()) failed.message = prepared.message + " " + failed.message;
        return failed;
    }
    return prepared;
}

bool createStoreFile(const std::string& path, std::string& error) {
    const std::string fresh = path + ".new";
    files::removeWithCompanions(fresh);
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
    if (made && !files::syncFile(fresh)) {
        error = "cannot sync " + fresh + ": " + files::reason(errno);
        made = false;
    }
    if (made) made = files::renameDurably(fresh, path, error);
    if (!made) files::removeWithCompanions(fresh);  // nothing half-made is left behind
    return made;
}

bool initialiseSchema(sqlite3* db, std::string& error) {
    const auto id = sqlite::queryInt(db, "PRAGMA application_id");
    const auto version = sqlite::queryInt(db, "PRAGMA user_version");
    if (id == kStoreApplicationId && version == kStoreSchemaVersion) return true;
    const bool ours = id == kStoreApplicationId;
    const bool withoutChecksum = ours && version == kStoreLayoutWithoutChecksum;
    const bool withoutBatches = ours && version == kStoreLayoutWithoutBatches;
    const bool withoutRides = ours && version == kStoreLayoutWithoutRides;
    if (!withoutChecksum && !withoutBatches && !withoutRides && id != 0) {
        error = "the file is not a lanesplit store";
        return false;
    }
    std::string tables = withoutRides     ? ""
                         : withoutBatches ? "ALTER TABLE checksum ADD COLUMN batches INTEGER NOT NULL DEFAULT 0;"
                                          : "CREATE TABLE IF NOT EXISTS settings("
                                            "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;" +
                                                std::string(store_contents::kChecksumTable) + ";";
    tables += std::string(store_contents::kRidesTable) + ";";
    // The batches counted so far stay counted: a backup is compared with the store by them.
    const std::int64_t batches =
        withoutRides ? sqlite::queryInt(db, "SELECT batches FROM checksum WHERE id = 1").value_or(0) : 0;
    if (!runTransaction(db, "BEGIN IMMEDIATE;" + tables, error)) return false;
    if (!writeChecksumOfTable(db, batches, error)) {
        sqlite::exec(db, "ROLLBACK");
        return false;
    }
    const std::string marks = "PRAGMA application_id = " + std::to_string(kStoreApplicationId) + ";" +
                              "PRAGMA user_version = " + std::to_string(kStoreSchemaVersion) + ";";
    if (!runTransaction(db, marks + "COMMIT;", error)) return false;
    if (withoutChecksum) logInfo("Settings store", "the store now keeps a checksum of its contents");
    return true;
}

bool refreshBackup(sqlite3* db, const std::string& path, BackupRefresh how, std::string& error) {
    const std::string newest = backupPath(path);
    const std::string temporary = newest + ".tmp";
    files::removeWithCompanions(temporary);  // VACUUM INTO refuses to overwrite, and a stale one is a crash's leftover
    int rc = SQLITE_OK;
    const sqlite::Statement vacuum = sqlite::prepare(db, "VACUUM INTO ?1", rc);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(vacuum.get(), 1, temporary.data(), static_cast<int>(temporary.size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(vacuum.get());
    const auto fail = [&](std::string why) {
        error = std::move(why);
        files::removeWithCompanions(temporary);
        return false;
    };
    if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db));
    const FileCheck copy = checkStoreFile(temporary, CheckDepth::Full);
    if (copy.state != FileState::Good || !copy.rows) return fail("the copy does not check out (" + copy.detail + ")");
    // The generations present, newest first; the first missing one is the gap a new one fills.
    int gap = kBackupGenerations - 1;
    std::optional<FileCheck> previous;
    for (int generation = 0; generation < kBackupGenerations; ++generation) {
        const std::string file = backupPath(path, generation);
        if (!files::exists(file)) {
            gap = std::min(gap, generation);
            continue;
        }
        if (!previous) previous = readAndCheck(file).check;
    }
    if (previous && previous->state == FileState::Good && previous->rows) {
        // No key is ever deleted and batches only add up: a copy with less has lost progress.
        for (const auto& [key, value] : *previous->rows) {
            if (!copy.rows->contains(key)) return fail("the store holds less than the backup (\"" + key + "\")");
        }
        if (copy.batches < previous->batches) return fail("the store holds fewer write batches than the backup");
    }
    if (!files::syncFile(temporary)) return fail("cannot sync " + temporary + ": " + files::reason(errno));
    if (how == BackupRefresh::NewGeneration) {
        // Into the first gap, so a move cut short by a kill never costs a generation later.
        for (int generation = gap; generation > 0; --generation) {
            const std::string older = backupPath(path, generation - 1);
            if (files::exists(older) && !files::renameDurably(older, backupPath(path, generation), error)) return fail(error);
        }
    }
    if (!files::renameDurably(temporary, newest, error)) return fail(error);
    return true;
}

bool setAsideEverything(const std::string& path, const std::string& why, std::string& kept, std::string& error) {
    const auto aside = files::setAside(path, why, error);
    if (!aside) return false;
    kept = *aside;
    for (int generation = 0; generation < kBackupGenerations; ++generation) {
        const std::string backup = backupPath(path, generation);
        if (files::exists(backup) && !files::setAside(backup, why, error)) return false;
    }
    return true;
}

}  // namespace engine
