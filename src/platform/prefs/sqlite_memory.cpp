#include "platform/prefs/sqlite_memory.hpp"

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/portable/sanitizers.hpp"

namespace engine::sqlite {
namespace {

// Under AddressSanitizer SQLite keeps the plain heap, so a use after free is caught.
constexpr bool kPooled = !portable::kAddressSanitizer;

// Blocks of 2^5 to 2^17 bytes, header included, come back to their class; larger
// ones (the connection's lookaside, the page cache's first bulk, made once per
// connection) are plain heap blocks. The header keeps the size SQLite asks about
// and SQLite's 8-byte alignment (16 here, as malloc gives).
constexpr std::size_t kHeader = 16;
constexpr int kSmallestShift = 5;
constexpr int kClasses = 13;
constexpr std::size_t kLargest = std::size_t{1} << (kSmallestShift + kClasses - 1);
constexpr std::size_t kUnpooled = kClasses;

struct Header {
    std::size_t sizeClass;  // kUnpooled for a plain heap block
    std::size_t usable;
};
static_assert(sizeof(Header) <= kHeader);

std::size_t classOf(std::size_t total) {
    std::size_t c = 0;
    while ((std::size_t{1} << (kSmallestShift + c)) < total) ++c;
    return c;
}

std::size_t blockSize(std::size_t c) { return std::size_t{1} << (kSmallestShift + c); }

struct Free {
    Free* next;
};

// Never destroyed: SQLite may give blocks back while statics are torn down at exit.
struct Pool {
    std::mutex mutex;  // SQLite calls the allocator from any thread that uses a connection
    std::array<Free*, kClasses> free{};
};
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

Header* headerOf(void* p) { return reinterpret_cast<Header*>(static_cast<unsigned char*>(p) - kHeader); }

std::size_t roundedUsable(int n) {
    const std::size_t want = n <= 0 ? 1 : static_cast<std::size_t>(n);
    const std::size_t total = want + kHeader;
    if (total > kLargest) return (want + 7) & ~std::size_t{7};
    return blockSize(classOf(total)) - kHeader;
}

void* allocate(int n) {
    const std::size_t usable = roundedUsable(n);
    const std::size_t total = usable + kHeader;
    unsigned char* block = nullptr;
    std::size_t c = kUnpooled;
    if (total <= kLargest) {
        c = classOf(total);
        Pool& pl = pool();
        const std::lock_guard<std::mutex> hold(pl.mutex);
        if (Free* f = pl.free[c]) {
            pl.free[c] = f->next;
            block = reinterpret_cast<unsigned char*>(f);
        }
    }
    if (!block) block = static_cast<unsigned char*>(std::malloc(total));
    if (!block) return nullptr;
    auto* header = reinterpret_cast<Header*>(block);
    header->sizeClass = c;
    header->usable = usable;
    return block + kHeader;
}

void release(void* p) {
    if (!p) return;
    Header* header = headerOf(p);
    const std::size_t c = header->sizeClass;  // read first: the free-list link takes its place
    if (c == kUnpooled) {
        std::free(header);
        return;
    }
    Pool& pl = pool();
    const std::lock_guard<std::mutex> hold(pl.mutex);
    auto* f = reinterpret_cast<Free*>(header);
    f->next = pl.free[c];
    pl.free[c] = f;
}

int usableSize(void* p) { return p ? static_cast<int>(headerOf(p)->usable) : 0; }

void* reallocate(void* p, int n) {
    if (!p) return allocate(n);
    const std::size_t old = headerOf(p)->usable;
    const std::size_t want = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (want > 0 && want <= old && roundedUsable(n) == old) return p;
    void* moved = allocate(n);
    if (!moved) return nullptr;
    std::memcpy(moved, p, old < want ? old : want);
    release(p);
    return moved;
}

int roundup(int n) { return static_cast<int>(roundedUsable(n)); }
int init(void*) { return SQLITE_OK; }
void shutdown(void*) {}

}  // namespace

void useReusingHeap() {
    if constexpr (kPooled) {
        static const bool once = [] {
            static const sqlite3_mem_methods methods{&allocate, &release, &reallocate, &usableSize, &roundup, &init,
                                                     &shutdown, nullptr};
            // SQLITE_MISUSE when SQLite already runs: it then keeps the allocator it started with.
            sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
            return true;
        }();
        (void)once;
    }
}

}  // namespace engine::sqlite
