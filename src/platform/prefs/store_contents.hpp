#pragma once
// The rows of the settings table (and, from layout 4 on, of the rides table) as the
// store reads them, and the checksum over them that tells a file that changed behind
// the store's back. Private to platform/prefs.
//
// A row of the rides table (a best ride: its score and its replay) sits among the
// settings in memory under kRidePrefix + its name, its value the score (4 bytes,
// little-endian) then the replay's bytes, so every check, sum, backup comparison and
// recovery that walks the settings walks the rides with them.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine::store_contents {

using Value = std::variant<std::int32_t, std::string>;
using Rows = std::map<std::string, Value, std::less<>>;

inline constexpr int kKindInt = 0;
inline constexpr int kKindText = 1;

// No settings key starts with a control character.
inline constexpr std::string_view kRidePrefix{"\x01ride:", 6};
inline constexpr std::size_t kMaxRideBytes = std::size_t{4} << 20;
// The first layout with the rides table.
inline constexpr std::int64_t kLayoutWithRides = 4;

bool isRideKey(std::string_view key);
std::string packRide(std::int32_t score, std::span<const std::uint8_t> replay);
// False when the value is not a packed ride.
bool unpackRide(std::string_view packed, std::int32_t& score, std::span<const std::uint8_t>& replay);

struct ReadRows {
    std::optional<Rows> rows;  // empty when the rows could not be read
    std::string error;         // the library's reason, or which row cannot be read
    bool unreadableValue = false;  // a row holds something no write of ours makes
};

// Every row of the settings table, and of the rides table when the file has one. A
// row of the wrong shape (NULL, a real number, a blob, text in an integer row, more
// than 32 bits; a ride without a name, its score not a 32-bit number, its replay not
// a blob or too large) makes the whole read fail.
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
inline constexpr const char* kRidesTable =
    "CREATE TABLE IF NOT EXISTS rides(key TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL, replay BLOB NOT NULL) "
    "WITHOUT ROWID";
inline constexpr const char* kUpsertRide = "INSERT INTO rides(key, score, replay) VALUES(?1, ?2, ?3) "
                                           "ON CONFLICT(key) DO UPDATE SET score = excluded.score, replay = excluded.replay";
inline constexpr const char* kChecksumTable =
    "CREATE TABLE IF NOT EXISTS checksum(id INTEGER PRIMARY KEY CHECK (id = 1), crc INTEGER NOT NULL, "
    "batches INTEGER NOT NULL DEFAULT 0)";

}  // namespace engine::store_contents
