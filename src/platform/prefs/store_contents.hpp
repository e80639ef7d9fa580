#pragma once
// The rows of the settings table as the store reads them, and the checksum over
// them that tells a file that changed behind the store's back. Private to platform/prefs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace engine::store_contents {

using Value = std::variant<std::int32_t, std::string>;
using Rows = std::map<std::string, Value, std::less<>>;

inline constexpr int kKindInt = 0;
inline constexpr int kKindText = 1;

struct ReadRows {
    std::optional<Rows> rows;  // empty when the rows could not be read
    std::string error;         // the library's reason, or which row cannot be read
    bool unreadableValue = false;  // a row holds something no write of ours makes
};

// Every row of the settings table. A row of the wrong shape (NULL, a real number,
// a blob, text in an integer row, more than 32 bits) makes the whole read fail.
ReadRows readRows(sqlite3* db);

// The first layout that counts its write batches; older ones sum the rows alone.
inline constexpr std::int64_t kLayoutWithBatches = 3;

// CRC-32 over the file's marks, the count of write batches (from layout 3 on) and
// the rows in key order.
std::uint32_t checksum(std::int64_t schemaVersion, std::int64_t batches, const Rows& rows);

struct StoredSum {
    std::uint32_t crc = 0;
    std::int64_t batches = 0;  // write batches the file has taken; 0 before layout 3
};

// The checksum row the file holds; nullopt when it holds none.
std::optional<StoredSum> storedChecksum(sqlite3* db, std::int64_t schemaVersion);

// The statement that records the checksum and the batch count, inside the caller's transaction.
inline constexpr const char* kWriteChecksum = "INSERT INTO checksum(id, crc, batches) VALUES(1, ?1, ?2) "
                                              "ON CONFLICT(id) DO UPDATE SET crc = excluded.crc, batches = excluded.batches";
inline constexpr const char* kChecksumTable =
    "CREATE TABLE IF NOT EXISTS checksum(id INTEGER PRIMARY KEY CHECK (id = 1), crc INTEGER NOT NULL, "
    "batches INTEGER NOT NULL DEFAULT 0)";

}  // namespace engine::store_contents
