#pragma once
// Owning handles for SQLite connections and statements, and the few calls the
// settings store makes through them. Private to platform/prefs.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace engine::sqlite {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Opens a connection with extended result codes on; null and the code on failure.
Db open(const std::string& path, int flags, int& rc);

Statement prepare(sqlite3* db, const char* sql, int& rc);

// Runs SQL without values (pragmas, schema); returns the result code.
int exec(sqlite3* db, const char* sql);

// Runs a prepared statement without values to its end and resets it; SQLITE_OK or the failure.
int run(sqlite3_stmt* statement);

// The first column of the first row of a query without values.
std::optional<std::int64_t> queryInt(sqlite3* db, const char* sql);
std::optional<std::string> queryText(sqlite3* db, const char* sql);

// The primary result code (SQLITE_CORRUPT for SQLITE_CORRUPT_VTAB, and so on).
inline int primary(int rc) { return rc & 0xff; }

}  // namespace engine::sqlite
