#pragma once
// Bullet's own allocations (contact manifolds, broadphase nodes, its arrays) come from
// per-thread size classes kept for reuse, so a steady ride asks the heap for nothing.
// Under AddressSanitizer they stay plain heap blocks, so a use after free is caught.

#include <cstddef>

namespace engine {

class BulletPool {
public:
    static void* allocate(std::size_t size);
    static void release(void* p);

    // Whether Bullet allocates from the pool. It is made Bullet's allocator while the
    // program starts, before any Bullet object exists: a block must go back to the
    // allocator it came from. Asking links it into anything that builds a physics world.
    static bool installed();
};

}  // namespace engine
