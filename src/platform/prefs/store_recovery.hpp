#pragma once
// Checks the settings store's file before it is opened: a damaged file is set
// aside with its companions and the last good backup put in its place.

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace engine {

// Marks the file as ours ("LSPL") and says which layout it has.
inline constexpr std::int32_t kStoreApplicationId = 0x4C53504C;
inline constexpr std::int64_t kStoreSchemaVersion = 1;

enum class FileState { Missing, Good, Damaged, Unusable, Newer };

struct FileCheck {
    FileState state = FileState::Missing;
    std::string detail;  // "it is not a database", or the system's reason when Unusable
};

// Opens the file as it stands and runs the quick check and the ownership checks.
FileCheck checkStoreFile(const std::string& path);

enum class Preparation { Ready, Recovered, Unusable };

struct PreparedFile {
    Preparation outcome = Preparation::Ready;
    std::string message;  // for the player; empty when there is nothing to say
};

// Leaves a good store file at `path`: the one found, the backup, or a new empty one.
PreparedFile prepareStoreFile(const std::string& path);

// Gives an unmarked database the store's table and marks, in one transaction;
// a database already marked is left alone.
bool initialiseSchema(sqlite3* db, std::string& error);

// Writes a fresh copy of the open database to the backup beside `path`
// (temporary file, synced, renamed). A false return leaves the old backup.
bool refreshBackup(sqlite3* db, const std::string& path, std::string& error);

std::string backupPath(const std::string& path);

}  // namespace engine
