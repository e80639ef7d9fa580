#pragma once
// Checks the settings store's file before it is opened: a damaged file is set
// aside with its companions and the newest good backup put in its place. Keeps
// the backups: three generations, refreshed only from a store that checks out.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/prefs/store_contents.hpp"

struct sqlite3;

namespace engine {

// Marks the file as ours ("LSPL") and says which layout it has. Layout 1 had no
// checksum; such a file is still ours and gets one when it opens.
inline constexpr std::int32_t kStoreApplicationId = 0x4C53504C;
inline constexpr std::int64_t kStoreSchemaVersion = 2;
inline constexpr std::int64_t kStoreLayoutWithoutChecksum = 1;
inline constexpr int kBackupGenerations = 3;

enum class FileState { Missing, Good, Damaged, Unusable, Newer };
enum class CheckDepth { Quick, Full };

struct FileCheck {
    FileState state = FileState::Missing;
    std::string detail;  // "it is not a database", or the system's reason when Unusable
    std::optional<store_contents::Rows> rows;  // what a good file holds
};

// Opens the file as it stands and runs the library's check (quick, or the full
// integrity check), the ownership checks, reads every row and compares the checksum.
FileCheck checkStoreFile(const std::string& path, CheckDepth depth = CheckDepth::Quick);

// The same checks on a copy of the file read into memory: for a file that can be read
// but not opened in place (no room for the library's index beside it). A log beside
// the file is not read.
FileCheck readStoreCopy(const std::string& path);

enum class Preparation { Ready, Recovered, Unusable };

struct PreparedFile {
    Preparation outcome = Preparation::Ready;
    std::string message;  // for the player; empty when there is nothing to say
};

// Leaves a good store file at `path`: the one found, a backup, or a new empty one.
// A missing file is a fresh start: backups left from before are set aside, never used.
PreparedFile prepareStoreFile(const std::string& path);

// Gives an unmarked empty database the store's tables and marks, and a file of
// the layout without checksum its checksum, in one transaction each.
bool initialiseSchema(sqlite3* db, std::string& error);

enum class BackupRefresh {
    NewGeneration,  // the older backups move down one place, the oldest goes
    ReplaceNewest,  // the newest backup is brought up to date
};

// Writes a copy of the open database (temporary file, full check, synced, renamed)
// as the newest backup. Refused, leaving every backup as it was, when the copy does
// not check out or holds fewer settings than the newest backup.
bool refreshBackup(sqlite3* db, const std::string& path, BackupRefresh how, std::string& error);

// "progress.db.bak", "progress.db.bak.1", "progress.db.bak.2".
std::string backupPath(const std::string& path, int generation = 0);

// Moves the store, its companions and every backup to dated names (never deleted);
// `kept` names where the store went. False when something could not be moved.
bool setAsideEverything(const std::string& path, const std::string& why, std::string& kept, std::string& error);

// A new empty store at `path`, built beside it and renamed into place.
bool createStoreFile(const std::string& path, std::string& error);

}  // namespace engine
