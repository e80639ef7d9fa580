#include "platform/prefs/store_check.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/prefs/sqlite_handle.hpp"
#include "platform/prefs/store_files.hpp"

namespace engine {
namespace fs = std::filesystem;
using store_contents::Rows;

namespace {

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};
constexpr std::size_t kLargestStore = std::size_t{64} << 20;  // far beyond any store

// What an error of the library says about the file: "SQL logic error" at open is a
// header or schema the library cannot make sense of, which is damage too.
FileCheck classify(int rc) {
    switch (sqlite::primary(rc)) {
        case SQLITE_NOTADB: return {FileState::Damaged, "it is not a database", {}};
        case SQLITE_CORRUPT: return {FileState::Damaged, "it failed its integrity check", {}};
        case SQLITE_ERROR: return {FileState::Damaged, "its header or schema is damaged", {}};
        default: return {FileState::Unusable, sqlite3_errstr(rc), {}};
    }
}

FileCheck damaged(std::string why) { return {FileState::Damaged, std::move(why), {}}; }

std::int64_t count(sqlite3* db, const char* sql) { return sqlite::queryInt(db, sql).value_or(-1); }

// Our tables exactly: the settings keyed by name without row ids (so an upsert has its
// key to meet), the checksum row with the columns of the file's layout, from layout 4
// the best rides keyed by name without row ids, nothing else.
bool hasOurLayout(sqlite3* db, std::int64_t layout) {
    const bool withRides = layout >= store_contents::kLayoutWithRides;
    const bool onlyOurs =
        count(db, withRides ? "SELECT count(*) FROM sqlite_schema WHERE NOT (type = 'table' AND name IN ('settings', 'checksum', 'rides'))"
                            : "SELECT count(*) FROM sqlite_schema WHERE NOT (type = 'table' AND name IN ('settings', 'checksum'))") == 0;
    const bool rides =
        !withRides ||
        (count(db, "SELECT count(*) FROM pragma_table_list WHERE schema = 'main' AND name = 'rides' AND wr = 1") == 1 &&
         count(db, "SELECT count(*) FROM pragma_table_info('rides')") == 3 &&
         count(db, "SELECT count(*) FROM pragma_table_info('rides') WHERE (name = 'key' AND pk = 1) OR "
                   "(name IN ('score', 'replay') AND pk = 0)") == 3);
    const bool settings =
        count(db, "SELECT count(*) FROM pragma_table_list WHERE schema = 'main' AND name = 'settings' AND wr = 1") == 1 &&
        count(db, "SELECT count(*) FROM pragma_table_info('settings')") == 3 &&
        count(db, "SELECT count(*) FROM pragma_table_info('settings') WHERE (name = 'key' AND pk = 1) OR "
                  "(name IN ('kind', 'value') AND pk = 0)") == 3;
    const std::int64_t sumColumns = count(db, "SELECT count(*) FROM pragma_table_info('checksum')");
    const std::int64_t wantSum = layout == kStoreLayoutWithoutChecksum ? 0
                                 : layout == kStoreLayoutWithoutBatches ? 2
                                                                        : 3;
    const bool sum = sumColumns == wantSum || (layout == kStoreLayoutWithoutChecksum && sumColumns == 0);
    return onlyOurs && settings && sum && rides;
}

FileCheck checkContents(sqlite3* db) {
    const auto id = sqlite::queryInt(db, "PRAGMA application_id");
    const auto version = sqlite::queryInt(db, "PRAGMA user_version");
    if (!id || !version) return classify(sqlite3_errcode(db));
    if (*id != kStoreApplicationId) {
        // Every store is made with its marks, so an unmarked file, even an empty one, is not it.
        const bool empty = *id == 0 && *version == 0 && count(db, "SELECT count(*) FROM sqlite_schema") == 0;
        return damaged(empty ? "it is an empty database, without lanesplit's tables" : "it belongs to another program");
    }
    if (*version > kStoreSchemaVersion) {
        // A newer game may shape and sum its file its own way; contents that sum to ours
        // under our layout number mean the number itself was damaged.
        const store_contents::ReadRows read =
            hasOurLayout(db, kStoreSchemaVersion) ? store_contents::readRows(db) : store_contents::ReadRows{};
        const auto stored = read.rows ? store_contents::storedChecksum(db, kStoreSchemaVersion) : std::nullopt;
        if (stored && stored->crc == store_contents::checksum(kStoreSchemaVersion, stored->batches, *read.rows)) {
            return damaged("its header is damaged");
        }
        return {FileState::Newer, "it comes from a newer lanesplit", {}};
    }
    if (*version < kStoreLayoutWithoutChecksum) return damaged("its header is damaged");
    if (!hasOurLayout(db, *version)) {
        // A layout-1 mark on a file with a checksum table is a damaged layout number.
        if (*version == kStoreLayoutWithoutChecksum && count(db, "SELECT count(*) FROM pragma_table_info('checksum')") > 0) {
            return damaged("its header is damaged");
        }
        return damaged("its contents are not lanesplit's");
    }
    // Only once the tables are known to be ours: a view in their place could hang the read.
    store_contents::ReadRows read = store_contents::readRows(db);
    if (!read.rows) {
        if (read.unreadableValue) return damaged(read.error);
        return classify(sqlite3_errcode(db));
    }
    FileCheck good{FileState::Good, {}, std::move(read.rows), *version, 0};
    if (*version == kStoreLayoutWithoutChecksum) return good;
    const auto stored = store_contents::storedChecksum(db, *version);
    if (!stored || stored->crc != store_contents::checksum(*version, stored->batches, *good.rows)) {
        return damaged("its contents do not match their checksum");
    }
    good.batches = stored->batches;
    return good;
}

FileCheck checkOpenDatabase(sqlite3* db, CheckDepth depth) {
    if (depth == CheckDepth::Quick && sqlite::queryInt(db, "PRAGMA user_version") == kStoreLayoutWithoutChecksum) {
        depth = CheckDepth::Full;
    }
    int rc = SQLITE_OK;
    const sqlite::Statement check =
        sqlite::prepare(db, depth == CheckDepth::Full ? "PRAGMA integrity_check" : "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return classify(rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return classify(rc);
    const auto* verdict = sqlite3_column_text(check.get(), 0);
    if (!verdict || std::string_view(reinterpret_cast<const char*>(verdict)) != "ok") {
        return damaged("it failed its integrity check");
    }
    return checkContents(db);
}

// The file's page size from its header (bytes 16 and 17, big-endian; 1 stands for 65536).
std::size_t pageSize(std::string_view header) {
    if (header.size() < 18) return 0;
    const std::size_t size = (static_cast<std::size_t>(static_cast<unsigned char>(header[16])) << 8) |
                             static_cast<unsigned char>(header[17]);
    return size == 1 ? 65536 : size;
}

// A database file is whole pages; one that is not was cut (a cut that only takes an
// empty page's zeros reads back as if nothing were missing).
bool wholePages(std::string_view header, std::uintmax_t fileSize) {
    const std::size_t page = pageSize(header);
    return page < 512 || fileSize % page == 0;
}

// The first bytes of the file (its header), read without following a link.
std::optional<std::string> readHeader(const std::string& path, int& error) {
    std::string header(100, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    const ssize_t n = ::read(fd, header.data(), header.size());
    error = errno;
    ::close(fd);
    if (n < 0) return std::nullopt;
    header.resize(static_cast<std::size_t>(n));
    return header;
}

}  // namespace

FileCheck checkStoreFile(const std::string& path, CheckDepth depth) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) return {FileState::Missing, {}, {}};
    if (!fs::is_regular_file(status)) return {FileState::Unusable, path + " is not a file", {}};
    if (fs::file_size(path, ec) == 0 && !ec) return damaged("it was empty");
    // The library takes a file too short for a header as empty, and would start it anew.
    int error = 0;
    const auto header = readHeader(path, error);
    if (!header) return {FileState::Unusable, std::generic_category().message(error), {}};
    if (std::string_view(*header).substr(0, kSqliteHeader.size()) != kSqliteHeader) return damaged("it is not a database");
    const std::uintmax_t size = fs::file_size(path, ec);

    int rc = SQLITE_OK;
    // The full check is for copies and backups, which are read and never changed.
    const int mode = depth == CheckDepth::Full ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    const sqlite::Db db = sqlite::open(path, mode | SQLITE_OPEN_NOFOLLOW, rc);
    if (!db) return classify(rc);
    // Closing must not fold the log into a file that may be damaged, nor delete it:
    // a bad file is set aside with its log as it was found.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    FileCheck check = checkOpenDatabase(db.get(), depth);
    if (check.state == FileState::Good && !ec && !wholePages(*header, size)) return damaged("it was cut short");
    return check;
}

FileCheck checkStoreImage(std::string image) {
    if (image.empty()) return damaged("it was empty");
    if (image.size() < kSqliteHeader.size() || std::string_view(image).substr(0, kSqliteHeader.size()) != kSqliteHeader) {
        return damaged("it is not a database");
    }
    const bool whole = wholePages(image, image.size());
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!bytes) return {FileState::Unusable, "out of memory", {}};
    std::memcpy(bytes, image.data(), image.size());
    // The image has no log beside it: it is read as a plain database file.
    if (image.size() > 19) {
        bytes[18] = 1;
        bytes[19] = 1;
    }
    int rc = SQLITE_OK;
    const sqlite::Db db = sqlite::open(":memory:", SQLITE_OPEN_READWRITE, rc);
    if (!db) {
        sqlite3_free(bytes);
        return classify(rc);
    }
    const auto size = static_cast<sqlite3_int64>(image.size());
    rc = sqlite3_deserialize(db.get(), "main", bytes, size, size, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) return classify(rc);
    FileCheck check = checkOpenDatabase(db.get(), CheckDepth::Full);
    if (check.state == FileState::Good && !whole) return damaged("it was cut short");
    return check;
}

ReadCheck readAndCheck(const std::string& path) {
    int error = 0;
    std::optional<std::string> image = store_files::readAll(path, kLargestStore, error);
    if (!image) {
        if (error == ENOENT) return {{FileState::Missing, {}, {}}, {}};
        return {{FileState::Unusable, store_files::reason(error), {}}, {}};
    }
    FileCheck check = checkStoreImage(*image);
    return {std::move(check), std::move(*image)};
}

}  // namespace engine
