/*
 * Draws the scene's opaque meshes with few calls: a mesh is uploaded once to its own GPU buffers,
 * and its renderers become instances in one stream buffer refilled each frame. prepare() runs
 * first: it culls, sorts and groups the renderers, gives each unmerged group a run of instance
 * slots, and uploads them. What cannot be instanced, or exceeds the draw budget, is merged on the
 * CPU into a world-space batch drawn with an identity instance. draw() only reads what prepare()
 * left, so it can be repeated for several cameras. Both need the GL context current, as does
 * release().
 */
#include "backends/gl/mesh_instances.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/game_object.hpp"
#include "platform/render/mesh.hpp"

namespace backends {

namespace {

// A mesh no renderer drew for this many frames gives its GPU buffers back.
constexpr std::uint64_t kUnusedFrames = 600;


// The attribute remembers the buffer bound to GL_ARRAY_BUFFER at this moment, and the bound vertex
// array stores the result, so both must be bound beforehand.
void vertexAttribute(GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(MeshVertex)),
                          reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
}

// Binds the mesh's vertex attributes (the bound GL_ARRAY_BUFFER) and switches on the instanced ones.
void setUpVertexArray() {
    vertexAttribute(0, 3, offsetof(MeshVertex, position));
    vertexAttribute(1, 3, offsetof(MeshVertex, normal));
    vertexAttribute(2, 4, offsetof(MeshVertex, color));
    // Eight slots hold one instance: four model columns, three normal columns and the tint.
    // Divisor 1 steps them once per instance instead of once per vertex. Their pointers are left
    // to pointInstances(), because they differ from group to group.
    for (GLuint i = 0; i < 8; ++i) {
        glEnableVertexAttribArray(kInstanceAttribute + i);
        glVertexAttribDivisor(kInstanceAttribute + i, 1);
    }
}

// The inverse transpose keeps normals perpendicular to their surface under uneven scale: a scale
// of (2, 1, 1) gives normals the factors (0.5, 1, 1). Both matrices are copied column by column,
// the layout pointInstances() describes to GL.
MeshInstance instanceOf(const engine::MeshRenderer& r) {
    MeshInstance out;
    const engine::Mat4 model = r.transform().localToWorld();
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(out.model, glm::value_ptr(model), sizeof out.model);
    std::memcpy(out.normal, glm::value_ptr(normal), sizeof out.normal);
    out.tint[0] = r.color.r;
    out.tint[1] = r.color.g;
    out.tint[2] = r.color.b;
    out.tint[3] = r.color.a;
    return out;
}

MeshInstance identity() {
    MeshInstance out{};
    // Steps of 5 hit the diagonal of the 4x4 matrix (0, 5, 10, 15), and steps of 4 that of the 3x3
    // one (0, 4, 8).
    for (int i = 0; i < 4; ++i) out.model[i * 5] = 1.0f;
    for (int i = 0; i < 3; ++i) out.normal[i * 4] = 1.0f;
    for (float& t : out.tint) t = 1.0f;
    return out;
}

}  // namespace

// GL 3.3 has no instanced draw that starts at a given instance, so a group's start is set by
// shifting the attribute pointers: with `first` 4, instance 0 of the draw reads slot 4. The
// group's vertex array and the instance buffer must be bound.
void MeshInstances::pointInstances(std::size_t first) {
    constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    const std::size_t base = first * sizeof(MeshInstance);
    const auto at = [base](std::size_t offset) {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(base + offset));
    };
    for (GLuint c = 0; c < 4; ++c) {
        glVertexAttribPointer(kInstanceAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, model) + c * 4 * sizeof(float)));
    }
    for (GLuint c = 0; c < 3; ++c) {
        glVertexAttribPointer(kInstanceAttribute + 4 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(MeshInstance, normal) + c * 3 * sizeof(float)));
    }
    glVertexAttribPointer(kInstanceAttribute + 7, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, tint)));
}

// Groups keep the address of the returned entry while further meshes are uploaded, so the map must
// not move its entries on insertion.
MeshInstances::GpuMesh& MeshInstances::upload(const engine::MeshRef& mesh) {
    GpuMesh& gpu = meshes_[mesh.get()];
    gpu.mesh = mesh;
    const std::size_t count = mesh->positions.size();
    scratchVertices_.clear();
    scratchVertices_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Vec3 p = mesh->positions[i];
        engine::Vec3 n = i < mesh->normals.size() ? mesh->normals[i] : engine::Vec3(0.0f, 1.0f, 0.0f);
        // Written as a negation so that a NaN normal is replaced as well as a zero one.
        if (!(glm::dot(n, n) > 0.0f)) n = engine::Vec3(0.0f, 1.0f, 0.0f);
        const engine::Color c = i < mesh->colors.size() ? mesh->colors[i] : engine::Color::white();
        scratchVertices_.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}});
    }
    scratchIndices_.clear();
    if (mesh->indices.empty()) {
        // Without indices each three vertices form a triangle and leftovers are dropped: 8
        // vertices give 6 indices.
        for (std::size_t i = 0; i < count - count % 3; ++i) scratchIndices_.push_back(static_cast<std::uint32_t>(i));
    } else {
        // An index past the mesh's vertices points at the first one: a degenerate triangle.
        for (std::uint32_t idx : mesh->indices) scratchIndices_.push_back(idx < count ? idx : 0u);
    }
    gpu.indexCount = static_cast<int>(scratchIndices_.size());
    gpu.vertexCount = static_cast<int>(count);

    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    // The vertex array comes first because it records the index buffer binding made below.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchVertices_.size() * sizeof(MeshVertex)),
                 scratchVertices_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratchIndices_.size() * sizeof(std::uint32_t)),
                 scratchIndices_.data(), GL_STATIC_DRAW);
    setUpVertexArray();
    glBindVertexArray(0);
    return gpu;
}

// batchVao_ stands for all four objects: release() zeroes it, and the next prepare() then makes
// them again.
void MeshInstances::ensureBatchObjects() {
    if (batchVao_) return;
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &batchVao_);
    glGenBuffers(1, &batchVbo_);
    glGenBuffers(1, &batchIbo_);
    glBindVertexArray(batchVao_);
    glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batchIbo_);
    setUpVertexArray();
    glBindVertexArray(0);
}

void MeshInstances::sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        GpuMesh& gpu = it->second;
        // A mesh last drawn in frame 100 is due once frame_ passes 700; as the sweep runs only in
        // multiples of 600, it goes in frame 1200.
        if (gpu.lastFrame + kUnusedFrames < frame_) {
            glDeleteVertexArrays(1, &gpu.vao);
            const GLuint buffers[] = {gpu.vbo, gpu.ibo};
            glDeleteBuffers(2, buffers);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshInstances::prepare(const std::vector<engine::MeshRenderer*>& renderers,
                            const std::vector<engine::Camera::ViewVolume>& volumes, engine::Vec3 eye, int maxDraws) {
    ensureBatchObjects();
    ++frame_;
    // Sweeping before the groups are built means no group of this frame can point at an erased
    // entry; a mesh that returns now is simply uploaded again.
    if (frame_ % kUnusedFrames == 0) sweep();
    groups_.clear();
    batch_.clear();
    renderersDrawn_ = 0;
    triangles_ = 0;

    nearFirst_.clear();
    for (engine::MeshRenderer* r : renderers) {
        if (!r->mesh || r->mesh->positions.empty() || !r->isActiveAndEnabled() || r->seeThrough()) continue;
        const engine::Bounds box = r->worldBounds();
        // One list serves all the cameras, so being in any volume is enough; with no volumes
        // nothing is drawn.
        const bool seen = std::any_of(volumes.begin(), volumes.end(),
                                      [&](const engine::Camera::ViewVolume& v) { return v.contains(box); });
        if (!seen) continue;
        const engine::Vec3 d = r->transform().position() - eye;
        // A scale of (-1, 1, 1) has a negative determinant and counts as mirrored; (-1, -1, 1) is
        // only a half turn and stays instanced.
        const bool mirrored = glm::determinant(glm::mat3(r->transform().localToWorld())) < 0.0f;
        nearFirst_.push_back({glm::dot(d, d), r, mirrored});
    }
    // Nearest first: the rasteriser then rejects most hidden fragments by depth before shading them.
    std::sort(nearFirst_.begin(), nearFirst_.end(),
              [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });

    // One group per mesh, in the order of its nearest renderer. A mirrored renderer
    // turns its mesh's faces inside out for the back-face cull: it goes into the
    // merged batch, which winds its triangles back.
    for (const auto& [distance, r, mirrored] : nearFirst_) {
        if (mirrored) continue;
        auto it = meshes_.find(r->mesh.get());
        GpuMesh& gpu = it != meshes_.end() ? it->second : upload(r->mesh);
        // A different lastFrame marks the mesh's first renderer this frame; until then gpu.group
        // is an index left from an earlier frame.
        if (gpu.lastFrame != frame_) {
            gpu.lastFrame = frame_;
            gpu.group = groups_.size();
            groups_.push_back({&gpu, distance, 0, 0, false});
        }
        ++groups_[gpu.group].instances;
    }
    // The merged batch's own call comes on top of this budget, and a maxDraws below one counts as
    // one.
    const std::size_t budget = static_cast<std::size_t>(std::max(1, maxDraws));
    if (groups_.size() > budget) {
        // Too many meshes for the draw budget: the ones with the least geometry go into the merged batch.
        fill_.clear();
        for (std::size_t g = 0; g < groups_.size(); ++g) fill_.push_back(g);
        // Merged vertices are transformed and uploaded every frame, so the cost is vertices times
        // instances, widened before multiplying to avoid int overflow.
        const auto weight = [this](std::size_t g) {
            return static_cast<long long>(groups_[g].mesh->vertexCount) * groups_[g].instances;
        };
        // Only the split matters, not the order within each side: weights 300, 20 and 100 with a
        // budget of 2 leave the 20 to be merged.
        std::nth_element(fill_.begin(), fill_.begin() + static_cast<std::ptrdiff_t>(budget), fill_.end(),
                         [&](std::size_t a, std::size_t b) { return weight(a) > weight(b); });
        for (std::size_t k = budget; k < fill_.size(); ++k) groups_[fill_[k]].merged = true;
    }

    std::size_t next = 1;  // slot 0 is the merged batch's identity
    // From here fill_ holds each group's next free slot. Groups of 3 and 2 instances start at
    // slots 1 and 4, and `next` ends at 6, the buffer's size.
    fill_.resize(groups_.size());
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        Group& group = groups_[g];
        if (group.merged) continue;
        group.first = next;
        fill_[g] = next;
        next += static_cast<std::size_t>(group.instances);
        triangles_ += group.mesh->indexCount / 3 * group.instances;
    }
    instances_.resize(next);
    instances_[0] = identity();
    for (const auto& [distance, r, mirrored] : nearFirst_) {
        // This test must precede the lookup: a mesh with only mirrored renderers may have no entry
        // in meshes_.
        if (mirrored) {
            batch_.add(*r);
            continue;
        }
        const std::size_t g = meshes_.find(r->mesh.get())->second.group;
        if (groups_[g].merged) {
            batch_.add(*r);
        } else {
            // Walking nearFirst_ again keeps the instances within a group nearest first too.
            instances_[fill_[g]++] = instanceOf(*r);
        }
    }
    renderersDrawn_ = static_cast<int>(nearFirst_.size());
    triangles_ += static_cast<int>(batch_.indices().size() / 3);

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(MeshInstance)),
                 instances_.data(), GL_STREAM_DRAW);
    if (!batch_.indices().empty()) {
        // The index upload below goes to the buffer recorded in this vertex array, so it has to be
        // bound first.
        glBindVertexArray(batchVao_);
        glBindBuffer(GL_ARRAY_BUFFER, batchVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.vertices().size() * sizeof(MeshVertex)),
                     batch_.vertices().data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(batch_.indices().size() * sizeof(std::uint32_t)),
                     batch_.indices().data(), GL_STREAM_DRAW);
        glBindVertexArray(0);
    }
}

// Returns the number of draw calls made. The shader program and its uniforms are the caller's to
// set, and a vertex array may stay bound afterwards.
int MeshInstances::draw() const {
    int calls = 0;
    for (const Group& group : groups_) {
        if (group.merged || group.mesh->indexCount == 0) continue;
        glBindVertexArray(group.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        pointInstances(group.first);
        glDrawElementsInstanced(GL_TRIANGLES, group.mesh->indexCount, GL_UNSIGNED_INT, nullptr, group.instances);
        ++calls;
    }
    if (!batch_.indices().empty()) {
        glBindVertexArray(batchVao_);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // Slot 0 leaves the batch as it is, since its vertices are already in world space and
        // tinted.
        pointInstances(0);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(batch_.indices().size()), GL_UNSIGNED_INT,
                                nullptr, 1);
        ++calls;
    }
    return calls;
}

void MeshInstances::release() {
    for (auto& [mesh, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        const GLuint buffers[] = {gpu.vbo, gpu.ibo};
        glDeleteBuffers(2, buffers);
    }
    meshes_.clear();
    if (batchVao_) {
        glDeleteVertexArrays(1, &batchVao_);
        const GLuint buffers[] = {instanceVbo_, batchVbo_, batchIbo_};
        glDeleteBuffers(3, buffers);
        batchVao_ = instanceVbo_ = batchVbo_ = batchIbo_ = 0;
    }
    // The groups point into the map entries cleared above, so they must go with them.
    groups_.clear();
}

}  // namespace backends
