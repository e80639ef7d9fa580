/*
 * Draws see-through renderers in one blended, depth-sorted call. setUp() builds the vertex array
 * once, collect() filters the frame's renderers into seen_, and draw() sorts them for one eye
 * position and streams their merged geometry. One collect() can serve several draws, because
 * draw() leaves seen_ as it was. That list holds plain pointers, so the renderers must stay alive
 * until the last draw.
 */
#include "backends/gl/translucent_meshes.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "backends/gl/mesh_instances.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/mesh.hpp"

namespace backends {

void TranslucentMeshes::setUp() {
    if (vao_) return;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array stores this element buffer binding, so draw() gets it back by binding vao_.
    // It doesn't store the GL_ARRAY_BUFFER binding, so draw() binds vbo_ itself before uploading.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(MeshVertex)),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
    };
    attribute(0, 3, offsetof(MeshVertex, position));
    attribute(1, 3, offsetof(MeshVertex, normal));
    attribute(2, 4, offsetof(MeshVertex, color));
    glBindVertexArray(0);
}

void TranslucentMeshes::release() {
    if (!vao_) return;
    glDeleteVertexArrays(1, &vao_);
    const GLuint buffers[] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    vao_ = vbo_ = ibo_ = 0;
    seen_.clear();
}

void TranslucentMeshes::collect(const std::vector<engine::MeshRenderer*>& renderers,
                                const std::vector<engine::Camera::ViewVolume>& volumes) {
    seen_.clear();
    if (!vao_) return;
    for (const engine::MeshRenderer* r : renderers) {
        if (!r->seeThrough() || !r->mesh || r->mesh->positions.empty() || !r->isActiveAndEnabled()) continue;
        const engine::Bounds box = r->worldBounds();
        // One volume containing the box is enough; with no volumes, nothing is kept.
        if (std::any_of(volumes.begin(), volumes.end(), [&](const engine::Camera::ViewVolume& v) { return v.contains(box); })) {
            seen_.push_back(r);
        }
    }
}

int TranslucentMeshes::draw(engine::Vec3 eye) {
    if (seen_.empty()) return 0;
    farFirst_.clear();
    for (const engine::MeshRenderer* r : seen_) {
        // Squared distance sorts the same without a square root: centres 3 and 5 units away give 9
        // and 25, so the second is drawn first.
        const engine::Vec3 d = r->worldBounds().center - eye;
        farFirst_.emplace_back(glm::dot(d, d), r);
    }
    // The stable sort keeps renderers at equal distance in their collected order.
    std::stable_sort(farFirst_.begin(), farFirst_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    batch_.clear();
    for (const auto& [distance, r] : farFirst_) batch_.add(*r, std::clamp(r->opacity, 0.0f, 1.0f));
    if (batch_.indices().empty()) return 0;

    // The batch is in world space: the program's per-renderer inputs (arrays off in
    // this vertex array) read as an identity model and normal matrix and a white tint.
    const auto unit = [](GLuint c, GLuint i) { return c == i ? 1.0f : 0.0f; };
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(kInstanceAttribute + c, unit(c, 0), unit(c, 1), unit(c, 2), unit(c, 3));
    for (GLuint c = 0; c < 3; ++c) glVertexAttrib3f(kInstanceAttribute + 4 + c, unit(c, 0), unit(c, 1), unit(c, 2));
    glVertexAttrib4f(kInstanceAttribute + 7, 1.0f, 1.0f, 1.0f, 1.0f);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.vertices().size() * sizeof(MeshVertex)),
                 batch_.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.indices().size() * sizeof(std::uint32_t)),
                 batch_.indices().data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // At alpha 0.4 the colour is 0.4 of the new plus 0.6 of the old. The separate alpha factors
    // keep an opaque destination opaque: 0.4 + 1 × 0.6 = 1.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.indices().size()), GL_UNSIGNED_INT, nullptr);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // glClear obeys the depth mask too, so leaving it off would stop a later depth clear from
    // taking effect.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    return 1;
}

}  // namespace backends
