/*
 * Loads the settings and rides tables into one sorted map and computes a CRC-32 over it. readRows
 * takes the settings first, then has readRides add the best rides as packed strings, and hands out
 * the map only when both succeed. checksum walks such a map in key order, so equal rows, layout
 * and batch count give equal sums; storedChecksum fetches the recorded sum to compare with it.
 */
#include "platform/prefs/store_contents.hpp"

#include <array>
#include <limits>
#include <string_view>

#include "platform/core/crc32.hpp"
#include "platform/prefs/sqlite_handle.hpp"

namespace engine::store_contents {
namespace {

// The sum depends on the order and width of the calls, so changing one in checksum would make
// files already sealed look altered.
class Crc {
public:
    void bytes(std::string_view data) { crc_.add(data); }
    // Little-endian, so the sum does not depend on the machine.
    void number(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const char byte = static_cast<char>((value >> (8 * i)) & 0xffu);
            bytes(std::string_view(&byte, 1));
        }
    }
    std::uint32_t value() const { return crc_.value(); }

private:
    Crc32 crc_;
};

std::string columnText(sqlite3_stmt* statement, int column) {
    // The text is fetched before its length: this call may convert the value, and
    // sqlite3_column_bytes then counts the converted bytes.
    const auto* text = sqlite3_column_text(statement, column);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// The rides, when the file has their table.
bool readRides(sqlite3* db, Rows& found, ReadRows& result) {
    const auto tables = sqlite::queryInt(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'rides'");
    if (!tables) {
        result.error = sqlite3_errmsg(db);
        return false;
    }
    // A file without the table counts as holding no rides, not as an error.
    if (*tables == 0) return true;
    int rc = SQLITE_OK;
    const sqlite::Statement rides = sqlite::prepare(db, "SELECT key, score, replay, typeof(key) FROM rides", rc);
    while (rides && (rc = sqlite3_step(rides.get())) == SQLITE_ROW) {
        const std::string key = columnText(rides.get(), 0);
        const std::int64_t score = sqlite3_column_int64(rides.get(), 1);
        // Fetching the key as text can convert it, so its type comes from typeof in the query,
        // which tells what was stored.
        const bool textKey = columnText(rides.get(), 3) == "text";
        const bool ok = textKey && !key.empty() && sqlite3_column_type(rides.get(), 1) == SQLITE_INTEGER &&
                        score >= std::numeric_limits<std::int32_t>::min() &&
                        score <= std::numeric_limits<std::int32_t>::max() &&
                        sqlite3_column_type(rides.get(), 2) == SQLITE_BLOB &&
                        static_cast<std::size_t>(sqlite3_column_bytes(rides.get(), 2)) <= kMaxRideBytes;
        if (!ok) {
            result.error = "the best ride \"" + key + "\" holds a value lanesplit cannot read";
            result.unreadableValue = true;
            return false;
        }
        // SQLite gives a null pointer for an empty blob, hence the size of 0 below. The pointer
        // lasts only until the next step, so packRide copies the bytes now.
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(rides.get(), 2));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(rides.get(), 2));
        found.emplace(std::string(kRidePrefix) + key,
                      packRide(static_cast<std::int32_t>(score), std::span<const std::uint8_t>(blob, blob ? size : 0)));
    }
    // A failed prepare skips the loop and a failed step leaves it early; only SQLITE_DONE means
    // that every row was read.
    if (rc != SQLITE_DONE) {
        result.error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

}  // namespace

bool isRideKey(std::string_view key) { return key.starts_with(kRidePrefix); }

// The score fills bytes 0 to 3, low byte first, and the replay starts at byte 4: score 258 with
// replay 07 gives 02 01 00 00 07.
std::string packRide(std::int32_t score, std::span<const std::uint8_t> replay) {
    std::string packed(4 + replay.size(), '\0');
    for (int i = 0; i < 4; ++i) packed[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(score) >> (8 * i)) & 0xffu);
    for (std::size_t i = 0; i < replay.size(); ++i) packed[4 + i] = static_cast<char>(replay[i]);
    return packed;
}

bool unpackRide(std::string_view packed, std::int32_t& score, std::span<const std::uint8_t>& replay) {
    // Fewer than 4 bytes cannot hold a score, and the outputs stay as they were. Exactly 4 bytes
    // is a ride with an empty replay.
    if (packed.size() < 4) return false;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(packed[static_cast<std::size_t>(i)])) << (8 * i);
    score = static_cast<std::int32_t>(v);
    // This is a view into packed, not a copy, so it must not outlive the string behind it.
    replay = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(packed.data()) + 4, packed.size() - 4);
    return true;
}

ReadRows readRows(sqlite3* db) {
    ReadRows result;
    int rc = SQLITE_OK;
    const sqlite::Statement rows = sqlite::prepare(db, "SELECT key, kind, value, typeof(key) FROM settings", rc);
    Rows found;
    while (rows && (rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        std::string key = columnText(rows.get(), 0);
        const int kind = sqlite3_column_type(rows.get(), 1) == SQLITE_INTEGER ? sqlite3_column_int(rows.get(), 1) : -1;
        const int type = sqlite3_column_type(rows.get(), 2);
        const std::int64_t number = sqlite3_column_int64(rows.get(), 2);
        const bool textKey = columnText(rows.get(), 3) == "text";
        // A settings key with the ride prefix is refused, since it could collide with a ride that
        // readRides adds to the same map.
        if (textKey && !isRideKey(key) && kind == kKindInt && type == SQLITE_INTEGER && number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max()) {
            found.emplace(std::move(key), static_cast<std::int32_t>(number));
        } else if (textKey && kind == kKindText && type == SQLITE_TEXT && !isRideKey(key)) {
            found.emplace(std::move(key), columnText(rows.get(), 2));
        } else {
            result.error = "the setting \"" + key + "\" holds a value lanesplit cannot read";
            result.unreadableValue = true;
            return result;
        }
    }
    if (rc != SQLITE_DONE) {
        result.error = sqlite3_errmsg(db);
        return result;
    }
    if (!readRides(db, found, result)) return result;
    // Set last, so a caller that finds rows has the complete contents.
    result.rows = std::move(found);
    return result;
}

std::uint32_t checksum(std::int64_t schemaVersion, std::int64_t batches, const Rows& rows) {
    Crc crc;
    crc.bytes("LSPL");
    crc.number(static_cast<std::uint64_t>(schemaVersion), 8);
    if (schemaVersion >= kLayoutWithBatches) crc.number(static_cast<std::uint64_t>(batches), 8);
    for (const auto& [key, value] : rows) {
        // Lengths go in ahead of the bytes, so key "ab" with text "c" and key "a" with text "bc"
        // feed different bytes.
        crc.number(key.size(), 4);
        crc.bytes(key);
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            crc.number(kKindInt, 1);
            crc.number(static_cast<std::uint32_t>(*number), 4);
        } else {
            const std::string& text = std::get<std::string>(value);
            crc.number(kKindText, 1);
            crc.number(text.size(), 4);
            crc.bytes(text);
        }
    }
    return crc.value();
}

std::optional<StoredSum> storedChecksum(sqlite3* db, std::int64_t schemaVersion) {
    const auto crc = sqlite::queryInt(db, "SELECT crc FROM checksum WHERE id = 1");
    // SQLite integers have 64 bits: without the range check 4294967296 would be cut to 0 and could
    // match a real sum.
    if (!crc || *crc < 0 || *crc > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    StoredSum sum{static_cast<std::uint32_t>(*crc), 0};
    // Older layouts have no batches column, so it needs a query of its own, run only from layout 3
    // on.
    if (schemaVersion >= kLayoutWithBatches) {
        const auto batches = sqlite::queryInt(db, "SELECT batches FROM checksum WHERE id = 1");
        if (!batches || *batches < 0) return std::nullopt;
        sum.batches = *batches;
    }
    return sum;
}

}  // namespace engine::store_contents
