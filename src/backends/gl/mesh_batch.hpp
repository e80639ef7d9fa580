#pragma once
// All mesh renderers of a scene merged into one world-space vertex list per
// frame, so the whole scene draws in one call whatever the number of meshes.

#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {
class Scene;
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
    // Adds every active, enabled renderer with a mesh.
    void collect(const engine::Scene& scene);
    void collect(const std::vector<engine::MeshRenderer*>& renderers);
    void add(const engine::MeshRenderer& renderer);

    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    int meshCount() const { return meshes_; }

private:
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    int meshes_ = 0;
};

}  // namespace backends
