#pragma once
// Mesh renderers merged into one world-space vertex list, uploaded each frame:
// what is left when a frame has more distinct meshes than instanced draws.

#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {
class MeshRenderer;
}  // namespace engine

namespace backends {

struct MeshVertex {
    float position[3];
    float normal[3];
    float color[4];
};

class MeshBatch {
public:
    void clear();
    // `opacity` scales the vertices' alpha (the see-through meshes' batch).
    void add(const engine::MeshRenderer& renderer, float opacity = 1.0f);

    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    int meshCount() const { return meshes_; }

private:
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    int meshes_ = 0;
};

}  // namespace backends
