#pragma once
// Checks the settings store's file before it is opened: a damaged or missing file
// is replaced by the newest good backup, in steps that each leave the folder in a
// state the next start recovers from. Keeps the backups: three generations,
// refreshed only from a store that checks out.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/prefs/store_check.hpp"

struct sqlite3;

namespace engine {

inline constexpr int kBackupGenerations = 3;

enum class Preparation { Ready, Recovered, Unusable };

struct PreparedFile {
    Preparation outcome = Preparation::Ready;
    std::string message;  // for the player; empty when there is nothing to say
    // When Unusable: why progress cannot be saved, and the progress to show meanwhile
    // (a backup that could not be put in place); none: what the file itself holds.
    std::string problem;
    std::optional<store_contents::Rows> rows;
};

// Leaves a good store file at `path`: the one found, a backup, or a new empty one.
// A file is replaced only when its content is proven damaged, or it is missing, or
// older than its own newest backup (a lost or damaged log); a backup is set aside
// only when its own content is proven damaged. A file system that refuses a step
// (full, read-only, unreadable) changes nothing: the run keeps its progress in
// memory and the next start tries again. A restore left half-done is finished first.
PreparedFile prepareStoreFile(const std::string& path);

// Gives an empty database the store's tables and marks, and a file of an older layout
// the current one (its checksum, its count of write batches), in one transaction each.
bool initialiseSchema(sqlite3* db, std::string& error);

enum class BackupRefresh {
    NewGeneration,  // the backups move down one place, into the first gap or over the oldest
    ReplaceNewest,  // the newest backup is brought up to date
};

// Writes a copy of the open database (temporary file, full check, synced, renamed)
// as the newest backup. Refused, leaving every backup as it was, when the copy does
// not check out or holds less than the newest backup (a key fewer, or fewer batches).
bool refreshBackup(sqlite3* db, const std::string& path, BackupRefresh how, std::string& error);

// "progress.db.bak", "progress.db.bak.1", "progress.db.bak.2".
std::string backupPath(const std::string& path, int generation = 0);

// Moves the store, its companions and every backup to dated names (never deleted);
// `kept` names where the store went. False when something could not be moved.
bool setAsideEverything(const std::string& path, const std::string& why, std::string& kept, std::string& error);

// A new empty store at `path`, built beside it and renamed into place.
bool createStoreFile(const std::string& path, std::string& error);

}  // namespace engine
