/*
 * Tracks the lowest and highest corner over all positions and stores their middle and half-size;
 * no positions gives default bounds.
 */
#include "platform/render/mesh.hpp"

namespace engine {

void Mesh::finish() {
    if (positions.empty()) {
        localBounds = {};
        return;
    }
    Vec3 lo = positions.front();
    Vec3 hi = lo;
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    localBounds.center = (lo + hi) * 0.5f;
    localBounds.extents = (hi - lo) * 0.5f;
}

}  // namespace engine
