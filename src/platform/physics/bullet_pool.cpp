/*
 * Serves small blocks from free lists held per thread and larger ones from the heap. A header in
 * front of each block records which of the two it came from, and release reads it to choose the
 * way back. An empty list is refilled by cutting a new slab into blocks.
 */
#include "platform/physics/bullet_pool.hpp"

#include <array>
#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/portable/sanitizers.hpp"

namespace engine {
namespace {

constexpr std::size_t kHeader = 16;  // the size class, keeping Bullet's alignment
constexpr std::size_t kClass = 32;
constexpr std::size_t kClasses = 128;  // up to 4 KiB
constexpr std::size_t kSlab = 32;

struct Free {
    Free* next;
};

struct Lists {
    std::array<Free*, kClasses> free{};
    void* take(std::size_t c) {
        if (!free[c]) {
            // Slabs are kept for the life of the thread: blocks from them are reused, never returned.
            auto* slab = static_cast<unsigned char*>(std::malloc(c * kClass * kSlab));
            if (!slab) return nullptr;
            // Pushed from last to first, so blocks are handed out in address order. Class 4 gives
            // 32 blocks of 128 bytes.
            for (std::size_t i = kSlab; i-- > 0;) give(slab + i * c * kClass, c);
        }
        Free* f = free[c];
        free[c] = f->next;
        return f;
    }
    void give(void* block, std::size_t c) {
        auto* f = static_cast<Free*>(block);
        // The link overwrites the header, so allocate must write the class again after each take.
        f->next = free[c];
        free[c] = f;
    }
};

Lists& pool() {
    thread_local Lists lists;
    return lists;
}

#if !LANESPLIT_ASAN
const bool kInstalled = [] {
    btAlignedAllocSetCustom(&BulletPool::allocate, &BulletPool::release);
    return true;
}();
#else
const bool kInstalled = false;
#endif

}  // namespace

void* BulletPool::allocate(std::size_t size) {
    // Rounds up with the header included: 100 bytes give 147 / 32 = class 4. The result is at
    // least 1, which leaves 0 free to mark heap blocks; 4048 bytes is the largest pooled request.
    const std::size_t c = (size + kHeader + kClass - 1) / kClass;
    auto* block = static_cast<unsigned char*>(c < kClasses ? pool().take(c) : std::malloc(size + kHeader));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = c < kClasses ? c : 0;
    return block + kHeader;
}

void BulletPool::release(void* p) {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    const std::size_t c = *reinterpret_cast<std::size_t*>(block);
    if (c == 0) {
        std::free(block);
    } else {
        pool().give(block, c);
    }
}

bool BulletPool::installed() { return kInstalled; }

}  // namespace engine
