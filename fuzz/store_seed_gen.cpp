// Writes the settings store fuzz target's seed files: small stores made by the store
// itself, foreign and odd databases, and damaged copies. Run once; the files are committed.
// With a second folder it also writes the crafted files of fuzz/findings/README.md.
//   fuzz_store_seeds OUTPUT_FOLDER [FINDINGS_FOLDER]

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// A store file as the store leaves it after a run that wrote `fill`.
Bytes storeFile(const fs::path& scratch, const std::function<void(engine::SettingsStore&)>& fill) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const std::string path = (scratch / "progress.db").string();
    {
        auto opened = engine::SettingsStore::open({.path = path});
        if (!opened.store.persistent()) {
            std::fprintf(stderr, "the store did not open a file at %s\n", path.c_str());
            std::exit(1);
        }
        fill(opened.store);
    }
    return readFile(path);
}

// A database written with plain SQL, for files the store did not make.
Bytes sqlFile(const fs::path& scratch, const char* sql) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const std::string path = (scratch / "plain.db").string();
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK || sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sql seed failed: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_close(db);
    return readFile(path);
}

Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

Bytes patched(Bytes bytes, std::size_t offset, const std::string& with) {
    for (std::size_t i = 0; i < with.size() && offset + i < bytes.size(); ++i) bytes[offset + i] = with[i];
    return bytes;
}

Bytes zeroed(Bytes bytes, std::size_t offset, std::size_t count) {
    for (std::size_t i = offset; i < offset + count && i < bytes.size(); ++i) bytes[i] = 0;
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [FINDINGS_FOLDER]\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    const fs::path scratch = fs::temp_directory_path() / ("lanesplit-store-seeds-" + std::to_string(::getpid()));
    engine::setLogSink([](std::string_view) {});

    const Bytes empty = storeFile(scratch, [](engine::SettingsStore&) {});
    const Bytes small = storeFile(scratch, [](engine::SettingsStore& s) {
        s.setInt("cash", 1500);
        s.setInt("level1", 1);
        s.setString("name", "rider");
        s.setInt("finalscore", -2147483647 - 1);
    });
    const Bytes many = storeFile(scratch, [](engine::SettingsStore& s) {
        for (int i = 0; i < 150; ++i) {
            s.setInt("level" + std::to_string(i), i);
            s.setString("loc" + std::to_string(i), std::string(static_cast<std::size_t>(i % 40), 'x'));
        }
    });

    writeFile(out / "empty_store.db", empty);
    writeFile(out / "small_store.db", small);
    writeFile(out / "many_keys.db", many);
    // Marked as ours, but holding values of the wrong kind, out of range or of no kind.
    writeFile(out / "odd_values.db",
              sqlFile(scratch, "PRAGMA journal_mode=WAL;"
                               "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                               "INSERT INTO settings VALUES('cash', 0, 'text'), ('big', 0, 1099511627776),"
                               "('name', 1, 12), ('odd', 7, 1), ('blob', 1, x'00ff'), ('null', 0, NULL);"
                               "PRAGMA application_id=1280528460; PRAGMA user_version=1;"));
    // Marked as ours, with a table the store cannot use.
    writeFile(out / "bad_table.db",
              sqlFile(scratch, "CREATE TABLE settings(key TEXT PRIMARY KEY);"
                               "PRAGMA application_id=1280528460; PRAGMA user_version=1;"));
    writeFile(out / "newer_version.db",
              sqlFile(scratch, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                               "PRAGMA application_id=1280528460; PRAGMA user_version=3;"));
    writeFile(out / "other_program.db", sqlFile(scratch, "CREATE TABLE scores(name TEXT, points INTEGER);"
                                                         "INSERT INTO scores VALUES('a', 1);"));
    writeFile(out / "unmarked_empty.db", sqlFile(scratch, "PRAGMA user_version=0;"));

    // Damaged copies of a good store.
    writeFile(out / "zero_bytes.db", {});
    writeFile(out / "header_only.db", truncated(small, 100));
    writeFile(out / "half.db", truncated(small, small.size() / 2));
    writeFile(out / "many_truncated.db", truncated(many, many.size() - 4096 - 17));
    writeFile(out / "bad_magic.db", patched(small, 0, "SQLite formut 3"));
    writeFile(out / "bad_page_size.db", patched(small, 16, std::string("\x00\x03", 2)));
    writeFile(out / "page_count_wrong.db", patched(small, 28, std::string("\x00\x00\x01\x00", 4)));
    writeFile(out / "page2_zeroed.db", zeroed(small, 4096, 4096));
    writeFile(out / "page2_garbled.db", patched(small, 4096 + 8, "garbled cell pointers"));
    writeFile(out / "many_leaf_garbled.db", patched(many, many.size() - 3000, "not a b-tree cell"));
    writeFile(out / "schema_garbled.db", patched(small, 100 + 3900, "CREATE TABLE x("));
    writeFile(out / "text_file.db", Bytes{'p', 'r', 'o', 'g', 'r', 'e', 's', 's', '\n'});
    // Damage the library alone let through: a file cut to one byte is "empty" to it, the
    // last byte cut or a value's byte changed still passes its quick check.
    writeFile(out / "one_byte.db", truncated(small, 1));
    writeFile(out / "last_byte_cut.db", truncated(small, small.size() - 1));
    {
        Bytes flipped = small;
        const auto at = std::search(flipped.begin(), flipped.end(), std::begin("rider"), std::end("rider") - 1);
        if (at != flipped.end()) *at = 'R';
        writeFile(out / "value_flipped.db", flipped);
    }
    writeFile(out / "version_bit_flipped.db", patched(small, 61, std::string("\x01", 1)));
    // The log of a good store, damaged: "WAL!", where (two bytes, big-endian), then the bytes put there.
    writeFile(out / "wal_intact.bin", Bytes{'W', 'A', 'L', '!', 0, 0});
    writeFile(out / "wal_header_damaged.bin", Bytes{'W', 'A', 'L', '!', 0, 8, 'x', 'x', 'x', 'x'});
    writeFile(out / "wal_frame_header_damaged.bin", Bytes{'W', 'A', 'L', '!', 0, 40, 1, 2, 3, 4, 5, 6, 7, 8});
    writeFile(out / "wal_page_damaged.bin", Bytes{'W', 'A', 'L', '!', 0x10, 0x00, 'd', 'a', 'm', 'a', 'g', 'e'});

    if (argc == 3) {
        const fs::path findings = argv[2];
        fs::create_directories(findings);
        // Marked as ours, but `settings` is an endless view: loading it never ends.
        writeFile(findings / "settings_view_hang.db",
                  sqlFile(scratch, "CREATE VIEW settings(key, kind, value) AS WITH RECURSIVE c(x) AS "
                                   "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT 'k', 0, x FROM c;"
                                   "PRAGMA application_id=1280528460; PRAGMA user_version=1;"));
        // Marked as ours, with a trigger that deletes every write the store reports as saved.
        writeFile(findings / "trigger_eats_writes.db",
                  sqlFile(scratch, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                                   "CREATE TRIGGER eat AFTER INSERT ON settings BEGIN DELETE FROM settings WHERE key = new.key; END;"
                                   "PRAGMA application_id=1280528460; PRAGMA user_version=1;"));
    }

    std::error_code ec;
    fs::remove_all(scratch, ec);
    std::printf("wrote the store seeds to %s\n", out.c_str());
    return 0;
}
