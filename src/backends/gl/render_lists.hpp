#pragma once
// The scene's drawable components by kind, rebuilt only when the scene's
// component list changes (Scene::componentsVersion), so a frame does not walk
// every component of the scene with a dynamic_cast for each kind it draws.
// Whether each one is active and enabled is still asked every frame.

#include <cstdint>
#include <vector>

namespace engine {
class Camera;
class Canvas;
class Effect;
class Light;
class MeshRenderer;
class Scene;
class TextMesh;
}  // namespace engine

namespace backends {

class RenderLists {
public:
    // Brings the lists up to date with `scene`; cheap when nothing was added or removed.
    void refresh(const engine::Scene& scene);

    std::vector<engine::Camera*> cameras;
    std::vector<engine::Light*> lights;
    std::vector<engine::MeshRenderer*> meshes;
    std::vector<engine::TextMesh*> texts;
    std::vector<engine::Effect*> effects;
    std::vector<const engine::Canvas*> canvases;

private:
    const engine::Scene* scene_ = nullptr;
    std::uint64_t version_ = 0;
};

}  // namespace backends
