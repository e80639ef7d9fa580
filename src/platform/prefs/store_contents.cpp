#include "platform/prefs/store_contents.hpp"

#include <array>
#include <limits>
#include <string_view>

#include "platform/prefs/sqlite_handle.hpp"

namespace engine::store_contents {
namespace {

constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

class Crc {
public:
    void bytes(std::string_view data) {
        for (const char ch : data) crc_ = kCrcTable[(crc_ ^ static_cast<unsigned char>(ch)) & 0xffu] ^ (crc_ >> 8);
    }
    // Little-endian, so the sum does not depend on the machine.
    void number(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const char byte = static_cast<char>((value >> (8 * i)) & 0xffu);
            bytes(std::string_view(&byte, 1));
        }
    }
    std::uint32_t value() const { return crc_ ^ 0xFFFFFFFFu; }

private:
    std::uint32_t crc_ = 0xFFFFFFFFu;
};

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

}  // namespace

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
        if (textKey && kind == kKindInt && type == SQLITE_INTEGER && number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max()) {
            found.emplace(std::move(key), static_cast<std::int32_t>(number));
        } else if (textKey && kind == kKindText && type == SQLITE_TEXT) {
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
    result.rows = std::move(found);
    return result;
}

std::uint32_t checksum(std::int64_t schemaVersion, std::int64_t batches, const Rows& rows) {
    Crc crc;
    crc.bytes("LSPL");
    crc.number(static_cast<std::uint64_t>(schemaVersion), 8);
    if (schemaVersion >= kLayoutWithBatches) crc.number(static_cast<std::uint64_t>(batches), 8);
    for (const auto& [key, value] : rows) {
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
    if (!crc || *crc < 0 || *crc > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    StoredSum sum{static_cast<std::uint32_t>(*crc), 0};
    if (schemaVersion >= kLayoutWithBatches) {
        const auto batches = sqlite::queryInt(db, "SELECT batches FROM checksum WHERE id = 1");
        if (!batches || *batches < 0) return std::nullopt;
        sum.batches = *batches;
    }
    return sum;
}

}  // namespace engine::store_contents
