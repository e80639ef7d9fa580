#include "backends/gl/mesh_batch.hpp"

#include <utility>

#include "platform/core/game_object.hpp"
#include "platform/render/render_components.hpp"

namespace backends {

void MeshBatch::clear() {
    vertices_.clear();
    indices_.clear();
    meshes_ = 0;
}

void MeshBatch::add(const engine::MeshRenderer& renderer, float opacity) {
    const engine::Mesh& mesh = *renderer.mesh;
    const std::size_t count = mesh.positions.size();
    if (count == 0) return;
    const engine::Mat4 model = renderer.transform().localToWorld();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const engine::Color tint = renderer.color;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.reserve(vertices_.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vec4 p = model * engine::Vec4(mesh.positions[i], 1.0f);
        engine::Vec3 n = i < mesh.normals.size() ? normalMatrix * mesh.normals[i] : engine::Vec3(0.0f, 1.0f, 0.0f);
        const float len = glm::length(n);
        n = len > 0.0f ? n / len : engine::Vec3(0.0f, 1.0f, 0.0f);
        const engine::Color c = i < mesh.colors.size() ? mesh.colors[i] : engine::Color::white();
        vertices_.push_back(
            {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * opacity}});
    }
    // A mirroring transform turns the faces inside out: their corners go the other way
    // round, so the back-face cull still keeps the outside.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    const std::size_t first = indices_.size();
    if (mesh.indices.empty()) {
        for (std::size_t i = 0; i + 2 < count; i += 3) {
            for (std::size_t k = 0; k < 3; ++k) indices_.push_back(base + static_cast<std::uint32_t>(i + k));
        }
    } else {
        indices_.reserve(indices_.size() + mesh.indices.size());
        for (std::uint32_t idx : mesh.indices) {
            // An index past this mesh's vertices would reach into the next mesh's:
            // pointing it at the first vertex leaves a degenerate triangle instead.
            indices_.push_back(base + (idx < count ? idx : 0u));
        }
    }
    if (mirrored) {
        for (std::size_t i = first; i + 2 < indices_.size(); i += 3) std::swap(indices_[i + 1], indices_[i + 2]);
    }
    ++meshes_;
}

}  // namespace backends
