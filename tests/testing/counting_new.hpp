#pragma once
// Counts the heap allocations made while `allocationCount::counting` is on, by
// replacing the program's operator new. Include it in one file of a test program
// only: a program has one operator new.

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocationCount {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
}  // namespace allocationCount

void* operator new(std::size_t size) {
    if (allocationCount::counting.load(std::memory_order_relaxed)) {
        allocationCount::allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
