#pragma once
// Procedural low-poly meshes with flat colours per vertex. Meshes are shared
// between renderers and never change once built.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;
    Bounds localBounds;  // filled by finish()

    void finish();  // computes localBounds
};

using MeshRef = std::shared_ptr<const Mesh>;

}  // namespace engine
