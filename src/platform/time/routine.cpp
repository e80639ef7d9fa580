#include "platform/time/routine.hpp"

#include <array>
#include <new>

namespace engine {
namespace {

// Frames are sorted into 64-byte classes up to 4 KiB; larger ones go to the heap as usual.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every frame is its own allocation, so a use after the end is caught.
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

struct FreeFrame {
    FreeFrame* next;
};

// Cleared when the thread's pool is gone: a routine ended after that (one held by a
// static object) goes straight back to the heap.
thread_local bool poolAlive = false;

// One pool per thread: engines on different threads (tests) never share frames.
struct FramePool {
    std::array<FreeFrame*, kClasses> free{};

    FramePool() { poolAlive = true; }
    ~FramePool() {
        poolAlive = false;
        for (FreeFrame*& head : free) {
            while (head) ::operator delete(std::exchange(head, head->next));
        }
    }
};

thread_local FramePool pool;

std::size_t classOf(std::size_t size) { return (size + kClass - 1) / kClass; }

}  // namespace

void* allocateRoutineFrame(std::size_t size) {
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) return ::operator new(size);
    FramePool& p = pool;  // constructed here on the thread's first routine
    if (!poolAlive) return ::operator new(c * kClass);
    if (FreeFrame* f = p.free[c]) {
        p.free[c] = f->next;
        return f;
    }
    return ::operator new(c * kClass);
}

void freeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses || !poolAlive) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool.free[c];
    pool.free[c] = f;
}

}  // namespace engine
