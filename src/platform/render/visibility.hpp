#pragma once
// The visibility pass: each frame the bounds of every renderer whose answer is read
// (its object listens for onBecameInvisible, or it asks: setTrackVisibility) are tested
// against the view volume of every enabled camera; a renderer that was seen and no
// longer is gets onBecameInvisible on its object's components. It runs with and
// without a window, so the game behaves the same in both.

#include <vector>

#include "platform/render/render_components.hpp"
#include "platform/time/engine.hpp"

namespace engine {

class VisibilityPass final : public EngineSystem {
public:
    void visibility(Engine& engine) override;

private:
    // Kept between frames so a steady scene allocates nothing; the cameras and renderers
    // come from the scene's lists by system tag.
    std::vector<Camera::ViewVolume> volumes_;
    std::vector<MeshRenderer*> hidden_;
    // The renderers the pass tests, in the scene's order, listed again when the scene's
    // components, an object's listeners or a renderer's asking change.
    std::vector<MeshRenderer*> tested_;
    std::uint64_t listedAtComponents_ = 0;
    std::uint64_t listedAtHookGains_ = 0;
    std::uint64_t listedAtTrackChanges_ = 0;
    bool listed_ = false;
};

}  // namespace engine
