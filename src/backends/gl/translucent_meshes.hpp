#pragma once
// See-through meshes: renderers with an opacity below one. They are drawn after
// the opaque meshes and the sky, lit and fogged as those are, blended over what
// is there, tested against the depth the opaque ones left without writing their
// own, farthest from the camera first so nearer glass lies over farther. Faces
// turned away are culled, so a closed shape shows its outer skin only. One
// streamed world-space batch per camera: there are only ever a few of them.
// Needs the GL context current while it draws; release() frees its objects.

#include <cstdint>
#include <utility>
#include <vector>

#include "backends/gl/mesh_batch.hpp"
#include "platform/render/render_components.hpp"

namespace backends {

class TranslucentMeshes {
public:
    // Makes its buffers (the context current); until then nothing see-through is drawn.
    void setUp();
    void release();

    // This frame's see-through renderers (active, enabled, with a mesh) that a view volume holds.
    void collect(const std::vector<engine::MeshRenderer*>& renderers,
                 const std::vector<engine::Camera::ViewVolume>& volumes);
    int count() const { return static_cast<int>(seen_.size()); }

    // One camera's draw, over its opaque meshes and sky, with the opaque meshes' program
    // bound and set for the camera at `eye` (its see-through switch on); returns the draw calls made.
    int draw(engine::Vec3 eye);

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::vector<const engine::MeshRenderer*> seen_;
    std::vector<std::pair<float, const engine::MeshRenderer*>> farFirst_;
    MeshBatch batch_;
};

}  // namespace backends
