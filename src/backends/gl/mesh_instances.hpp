#pragma once
// Meshes kept on the GPU: each shared mesh is uploaded once, in its own
// coordinates, and drawn instanced with a model matrix, normal matrix and tint
// per renderer. Only the per-renderer data (a few floats each) goes up every
// frame. Renderers outside every camera's view volume are left out. When a
// frame has more distinct meshes than the draw budget, the meshes with the
// least geometry are merged into one streamed batch instead.
// Needs the GL context current while it draws; release() frees its buffers.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "backends/gl/mesh_batch.hpp"
#include "platform/render/render_components.hpp"

namespace backends {

// The mesh program's per-renderer inputs start here: 3-6 the model matrix's columns,
// 7-9 the normal matrix's, 10 the tint.
inline constexpr unsigned kInstanceAttribute = 3;

struct MeshInstance {
    float model[16];
    float normal[9];
    float tint[4];
};

class MeshInstances {
public:
    MeshInstances() = default;
    MeshInstances(const MeshInstances&) = delete;
    MeshInstances& operator=(const MeshInstances&) = delete;

    // Picks this frame's opaque renderers (active, enabled, with a mesh, seen by one of
    // `volumes`), nearest to `eye` first, uploads any mesh not on the GPU yet and
    // the per-renderer data. At most `maxDraws` instanced draws per camera.
    void prepare(const std::vector<engine::MeshRenderer*>& renderers,
                 const std::vector<engine::Camera::ViewVolume>& volumes, engine::Vec3 eye, int maxDraws);
    // Issues the draws (the mesh program bound); returns the number of draw calls.
    int draw() const;

    bool empty() const { return groups_.empty() && batch_.indices().empty(); }
    int meshCount() const { return renderersDrawn_; }
    int triangleCount() const { return triangles_; }
    // Frees every GL object (the context must be current).
    void release();

private:
    struct GpuMesh {
        engine::MeshRef mesh;  // keeps the key's mesh alive
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        int vertexCount = 0;
        std::uint64_t lastFrame = 0;
        std::size_t group = 0;  // this frame's group, valid when lastFrame is this frame
    };
    struct Group {
        GpuMesh* mesh = nullptr;
        float nearest = 0.0f;
        int instances = 0;
        std::size_t first = 0;  // into instances_
        bool merged = false;
    };

    GpuMesh& upload(const engine::MeshRef& mesh);
    void sweep();
    void ensureBatchObjects();
    static void pointInstances(std::size_t first);

    std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
    struct Candidate {
        float distance = 0.0f;  // squared, to the eye
        engine::MeshRenderer* renderer = nullptr;
        bool mirrored = false;
    };
    std::vector<Candidate> nearFirst_;
    std::vector<Group> groups_;
    std::vector<std::size_t> fill_;  // per group, the next instance slot
    std::vector<MeshInstance> instances_;  // slot 0: identity, for the merged batch
    std::vector<MeshVertex> scratchVertices_;
    std::vector<std::uint32_t> scratchIndices_;
    MeshBatch batch_;
    unsigned instanceVbo_ = 0;
    unsigned batchVao_ = 0, batchVbo_ = 0, batchIbo_ = 0;
    std::uint64_t frame_ = 0;
    int renderersDrawn_ = 0;
    int triangles_ = 0;
};

}  // namespace backends
