#pragma once
// The file-system steps of the settings store's recovery and backups: each one
// either happens whole or not at all, and each that matters is synced, so a kill
// between any two leaves a folder the next start can work from. Private to platform/prefs.

#include <optional>
#include <string>
#include <string_view>

namespace engine::store_files {

bool exists(const std::string& path);

// What a failed system call means to a player: "disk full", "the file has reached its
// size limit", or the system's own words.
std::string reason(int error);

bool syncFolderOf(const std::string& path);
bool syncFile(const std::string& path);

// A rename that lasts: the folder entry is synced too.
bool renameDurably(const std::string& from, const std::string& to, std::string& error);

// A new file holding `bytes`, synced before it is closed. A file of that name is replaced.
bool writeDurably(const std::string& path, std::string_view bytes, std::string& error);

// The whole file, without following a link; nullopt with `error` (errno) when it cannot be read.
std::optional<std::string> readAll(const std::string& path, std::size_t largest, int& error);

// True when any of the companions SQLite keeps beside a database (log, index, journal) exists.
bool hasCompanions(const std::string& path);
void removeWithCompanions(const std::string& path);

// A free dated name for a copy of `file`: `file.<why>-<date>`, shortened to fit the folder.
std::string asideName(const std::string& file, const std::string& why);

// Moves the file and its companions to `file.<why>-<date>`, the name shortened to what
// the folder allows; returns that name. Companions go first: a log left behind alone
// would be replayed onto the next file of that name.
std::optional<std::string> setAside(const std::string& file, const std::string& why, std::string& error);

}  // namespace engine::store_files
