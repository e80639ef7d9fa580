#pragma once
// SQLite's heap for the settings store. Private to platform/prefs.

namespace engine::sqlite {

// Hands SQLite an allocator that keeps freed blocks in size classes for reuse, so a
// settings write in a running ride asks the system heap for nothing once the writes
// before it have run. Call before the first connection; once SQLite runs (someone
// opened a database first) it keeps the allocator it has. Under AddressSanitizer
// SQLite keeps the plain heap, so a use after free is caught.
void useReusingHeap();

}  // namespace engine::sqlite
