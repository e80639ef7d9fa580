#pragma once
// Tells whether a file holds a good settings store: the library's own check, our
// marks and table layout, every row readable, and the checksum. Only content that
// is proven wrong is damage; a file that cannot be read says so. Private to platform/prefs.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/prefs/store_contents.hpp"

struct sqlite3;

namespace engine {

// Marks the file as ours ("LSPL") and says which layout it has. Layout 1 had no
// checksum, layout 2 no count of write batches, layout 3 no table of best rides;
// such files are still ours and are brought to the current layout when they open.
inline constexpr std::int32_t kStoreApplicationId = 0x4C53504C;
inline constexpr std::int64_t kStoreSchemaVersion = 4;
inline constexpr std::int64_t kStoreLayoutWithoutChecksum = 1;
inline constexpr std::int64_t kStoreLayoutWithoutBatches = 2;
inline constexpr std::int64_t kStoreLayoutWithoutRides = 3;

enum class FileState { Missing, Good, Damaged, Unusable, Newer };
enum class CheckDepth { Quick, Full };

struct FileCheck {
    FileState state = FileState::Missing;
    std::string detail;  // "it is not a database", or the system's reason when Unusable
    std::optional<store_contents::Rows> rows;  // what a good file holds
    std::int64_t layout = 0;   // of a good file
    std::int64_t batches = 0;  // write batches a good file has taken (0 before layout 3)
};

// Opens the file as it stands and runs the library's check (quick, or the full
// integrity check; always the full one on a file of layout 1, which has no checksum
// to catch what the quick one misses), the ownership checks, reads every row and
// compares the checksum.
FileCheck checkStoreFile(const std::string& path, CheckDepth depth = CheckDepth::Quick);

// The same checks, in full, on a database image in memory (a backup read whole, a
// file that cannot be opened in place). A log beside the file is not read.
FileCheck checkStoreImage(std::string image);

// Reads the file whole and checks it as an image; Unusable, with the system's
// reason, when it cannot be read.
struct ReadCheck {
    FileCheck check;
    std::string image;  // the bytes that were checked
};
ReadCheck readAndCheck(const std::string& path);

}  // namespace engine
