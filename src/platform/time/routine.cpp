#include "platform/time/routine.hpp"

#include <algorithm>
#include <array>
#include <vector>
#include <new>

#include "platform/portable/sanitizers.hpp"

namespace engine {
namespace {

// Frames are sorted into 64-byte classes up to 4 KiB; larger ones go to the heap as usual.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;

// Under AddressSanitizer every frame is its own allocation, so a use after the end is caught.
constexpr bool kPooled = !portable::kAddressSanitizer;

struct FreeFrame {
    FreeFrame* next;
};

// Cleared when the thread's pool is gone: a routine ended after that (one held by a
// static object) is left alone (its slab may be gone with the pool).
thread_local bool poolAlive = false;

// Frames of a class come in slabs, the first of 128 KiB (at least this many frames) and
// each later one as large as all before it, so the pool grows by one allocation per
// slab, not per frame. The first slab holds the two thousand small frames a long busy
// ride keeps alive at once (its traffic restarts routines every frame), so such a ride
// never grows the pool in mid-ride; only the few classes in use get one.
constexpr std::size_t kSlab = 32;
constexpr std::size_t kFirstSlabBytes = 128 * 1024;

// One pool per thread: engines on different threads (tests) never share frames.
struct FramePool {
    std::array<FreeFrame*, kClasses> free{};
    std::array<std::size_t, kClasses> made{};  // frames of each class in its slabs
    std::vector<void*> slabs;
    std::size_t live = 0;  // frames handed out and not yet back

    FramePool() {
        slabs.reserve(64);
        poolAlive = true;
    }
    ~FramePool() {
        poolAlive = false;
        // A frame still out (a routine held by a static object) keeps the slabs.
        if (live > 0) return;
        for (void* slab : slabs) ::operator delete(slab);
    }

    void* take(std::size_t c) {
        if (!free[c]) {
            const std::size_t size = c * kClass;
            const std::size_t count = made[c] > 0 ? std::max(kSlab, made[c]) : std::max(kSlab, kFirstSlabBytes / size);
            auto* slab = static_cast<unsigned char*>(::operator new(size * count));
            slabs.push_back(slab);
            made[c] += count;
            for (std::size_t i = count; i-- > 0;) {
                auto* f = reinterpret_cast<FreeFrame*>(slab + i * size);
                f->next = free[c];
                free[c] = f;
            }
        }
        FreeFrame* f = free[c];
        free[c] = f->next;
        ++live;
        return f;
    }

    void give(void* frame, std::size_t c) {
        auto* f = static_cast<FreeFrame*>(frame);
        f->next = free[c];
        free[c] = f;
        --live;
    }
};

thread_local FramePool pool;

std::size_t classOf(std::size_t size) { return (size + kClass - 1) / kClass; }

}  // namespace

void* allocateRoutineFrame(std::size_t size) {
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) return ::operator new(size);
    FramePool& p = pool;  // constructed here on the thread's first routine
    if (!poolAlive) return ::operator new(size);
    return p.take(c);
}

void freeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    // After the pool is gone, a frame may be a slab's or the heap's: leave it (the thread is ending).
    if (!poolAlive) return;
    pool.give(frame, c);
}

}  // namespace engine
