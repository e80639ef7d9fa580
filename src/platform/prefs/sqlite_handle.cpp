/*
 * Wraps raw SQLite handles as soon as they are handed out, so that early returns still close or
 * finalize them. open and prepare report through rc, while the query helpers give nullopt both for
 * no row and for a failure. A caller that must tell these apart asks the connection for its error
 * code.
 */
#include "platform/prefs/sqlite_handle.hpp"

#include "platform/prefs/sqlite_memory.hpp"

namespace engine::sqlite {

Db open(const std::string& path, int flags, int& rc) {
    useReusingHeap();
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    Db db(raw);  // SQLite hands out a handle even on failure; it must be closed
    // db closes the handle on this return, so sqlite3_errmsg is out of reach and rc is all the
    // caller gets.
    if (rc != SQLITE_OK) return nullptr;
    sqlite3_extended_result_codes(db.get(), 1);
    // A file from outside must not run its own SQL functions through views or triggers.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return db;
}

Statement prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Takes a single step; a row counts as success like SQLITE_DONE, and the reset readies the
// statement for another run.
int run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

namespace {

template <typename Read>
auto queryFirst(sqlite3* db, const char* sql, Read read) -> std::optional<decltype(read(nullptr))> {
    int rc = SQLITE_OK;
    Statement statement = prepare(db, sql, rc);
    if (rc != SQLITE_OK || sqlite3_step(statement.get()) != SQLITE_ROW) return std::nullopt;
    // The result is built before the statement is finalized, so read must copy any text SQLite
    // owns.
    return read(statement.get());
}

}  // namespace

std::optional<std::int64_t> queryInt(sqlite3* db, const char* sql) {
    return queryFirst(db, sql, [](sqlite3_stmt* s) { return std::int64_t{sqlite3_column_int64(s, 0)}; });
}

std::optional<std::string> queryText(sqlite3* db, const char* sql) {
    return queryFirst(db, sql, [](sqlite3_stmt* s) {
        const auto* text = sqlite3_column_text(s, 0);
        return text ? std::string(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_column_bytes(s, 0)))
                    : std::string();
    });
}

}  // namespace engine::sqlite
