/*
 * Calls to the malloc family defined here pass through counted(), which raises an atomic total
 * and, while tracing is on, has record() file the call stack in a fixed table. The C++ operators
 * reach the same counter by way of allocate() and malloc. Stacks gather first in `current`;
 * endTracedFrame() then merges them into `kept` or discards them, and printTraces() reads `kept`
 * alone. A traced run therefore switches tracing on, closes its frames with endTracedFrame(), and
 * prints before resetTraces() empties both tables.
 */
#include "common/alloc_hook.hpp"

#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace bench {
namespace {

// record() asks for 18 frames and skips the innermost two, so 16 are left; a deeper call chain
// loses its outer end.
constexpr int kDepth = 16;
constexpr int kStacks = 512;

// The first `depth` frames are the valid ones. Slots past them can hold leftovers, since a reused
// entry is overwritten just that far.
struct Stack {
    std::array<void*, kDepth> frames{};
    int depth = 0;
    std::uint64_t count = 0;
};

std::atomic<std::uint64_t> allocations{0};
std::atomic<bool> tracing{false};
// The table is only written by the thread that benchmarks (the game is single-threaded).
struct Table {
    std::array<Stack, kStacks> stacks;
    int used = 0;
};
Table current;  // this frame's
Table kept;     // the frames that were kept
// Counts allocations rather than stacks: merging a stack seen 7 times into a full table adds 7.
std::uint64_t dropped = 0;
// Per thread, so that one thread inside record() does not silence recording in another.
thread_local bool inHook = false;

// Merges by exact match of depth and return addresses, found by a linear scan. A stack with count
// 3 in one kept frame and 2 in the next ends as one entry of 5. A known stack still merges when
// the table is full; a new one goes to `dropped`.
void add(Table& t, void* const* frames, int depth, std::uint64_t count) {
    for (int i = 0; i < t.used; ++i) {
        Stack& s = t.stacks[static_cast<std::size_t>(i)];
        if (s.depth == depth && std::equal(s.frames.begin(), s.frames.begin() + depth, frames)) {
            s.count += count;
            return;
        }
    }
    if (t.used < kStacks) {
        Stack& s = t.stacks[static_cast<std::size_t>(t.used++)];
        s.depth = depth;
        std::copy(frames, frames + depth, s.frames.begin());
        s.count = count;
    } else {
        dropped += count;
    }
}

void record() {
    // backtrace() may allocate, which leads back here through malloc. Without this guard that
    // would recurse; such an inner allocation is still in the total but gets no stack.
    if (inHook) return;
    inHook = true;
    std::array<void*, kDepth + 2> frames{};
    // Frames 0 and 1 are record() and allocate().
    const int n = ::backtrace(frames.data(), static_cast<int>(frames.size()));
    // The clamp covers a backtrace of fewer than two frames, which is filed with depth 0. Such
    // entries all match each other and share one slot.
    add(current, frames.data() + 2, std::max(0, n - 2), 1);
    inHook = false;
}

}  // namespace

void counted() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed)) record();
}

namespace {

void* allocate(std::size_t size, std::size_t align) {
    // Counted by malloc itself (below), which every allocation of the program reaches.
    if (size == 0) size = 1;
    // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at 32 become (40 +
    // 31) / 32 * 32 = 64. The plain operators pass 0 as alignment, which takes the malloc branch
    // and never reaches the division.
    void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (size + align - 1) / align * align)
                                                : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

std::uint64_t allocationCount() { return allocations.load(std::memory_order_relaxed); }

void setTracing(bool on) {
    if (on) {
        // backtrace() loads its unwinder (and allocates) on first use: do it now.
        std::array<void*, 2> warm{};
        ::backtrace(warm.data(), 2);
    }
    // Set after the warm-up, so when tracing was off the unwinder's own allocations are counted
    // but leave no stack.
    tracing.store(on);
}

// Resetting `used` is enough, as add() rewrites an entry's depth, frames and count when it takes
// the slot again. The allocation total is untouched.
void resetTraces() {
    current.used = 0;
    kept.used = 0;
    dropped = 0;
}

void endTracedFrame(bool keep) {
    if (keep) {
        for (int i = 0; i < current.used; ++i) {
            const Stack& s = current.stacks[static_cast<std::size_t>(i)];
            add(kept, s.frames.data(), s.depth, s.count);
        }
    }
    current.used = 0;
}

void printTraces(std::FILE* out, int maxStacks) {
    const Table& t = kept;
    std::array<int, kStacks> order{};
    for (int i = 0; i < t.used; ++i) order[static_cast<std::size_t>(i)] = i;
    // Sorts indices instead of the large Stack records, which leaves `kept` unchanged for later
    // frames. Stacks with equal counts come out in no fixed order.
    std::sort(order.begin(), order.begin() + t.used, [&t](int a, int b) {
        return t.stacks[static_cast<std::size_t>(a)].count > t.stacks[static_cast<std::size_t>(b)].count;
    });
    if (dropped > 0) std::fprintf(out, "(%llu allocations beyond the table)\n", static_cast<unsigned long long>(dropped));
    for (int k = 0; k < std::min(t.used, maxStacks); ++k) {
        const Stack& s = t.stacks[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
        std::fprintf(out, "--- %llu allocations from:\n", static_cast<unsigned long long>(s.count));
        // backtrace_symbols_fd() writes straight to the descriptor, past the stream's buffer.
        // Without the flush the heading could land after its own stack.
        std::fflush(out);
        ::backtrace_symbols_fd(s.frames.data(), s.depth, fileno(out));
    }
}

}  // namespace bench

// malloc and its kin, replaced for the whole program (Bullet, SQLite and the C++
// library reach them too): each call is counted, then glibc's own does the work.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size) noexcept {
    bench::counted();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    bench::counted();
    return __libc_calloc(n, size);
}
// One call counts once, whether the block grows in place or moves.
void* realloc(void* p, std::size_t size) noexcept {
    bench::counted();
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    bench::counted();
    return __libc_memalign(align, size);
}
void* memalign(std::size_t align, std::size_t size) noexcept {
    bench::counted();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    bench::counted();
    void* p = __libc_memalign(align, size);
    // The error is the return value, as POSIX has it, and `*out` keeps its old value on failure.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

// The replaced global allocation functions.
void* operator new(std::size_t size) { return bench::allocate(size, 0); }
void* operator new[](std::size_t size) { return bench::allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return bench::allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return bench::allocate(size, static_cast<std::size_t>(a)); }
// The nothrow forms share allocate() and turn its bad_alloc into null, since an exception leaving
// a noexcept function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return bench::allocate(size, 0);
    } catch (...) {
        return nullptr;
    }
}
// One free() fits all the forms because allocate() takes its memory from malloc or aligned_alloc,
// both of which free() accepts. The size and alignment arguments are not needed.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
