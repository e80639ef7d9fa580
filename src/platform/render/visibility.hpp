#pragma once
// The visibility pass: each frame every renderer's bounds are tested against
// the view volume of every enabled camera; a renderer that was seen and no
// longer is gets onBecameInvisible on its object's components. It runs with and
// without a window, so the game behaves the same in both.

#include <cstdint>
#include <vector>

#include "platform/render/render_components.hpp"
#include "platform/time/engine.hpp"

namespace engine {

class VisibilityPass final : public EngineSystem {
public:
    void visibility(Engine& engine) override;

private:
    // The scene's cameras and renderers in component order, picked out again only
    // when its component list changes (a type test per component each frame cost more
    // than the test against the view).
    void refresh(const Scene& scene);

    // Kept between frames so a steady scene allocates nothing.
    const Scene* scene_ = nullptr;
    std::uint64_t version_ = 0;
    std::vector<const Camera*> allCameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera::ViewVolume> volumes_;
    std::vector<MeshRenderer*> hidden_;
};

}  // namespace engine
