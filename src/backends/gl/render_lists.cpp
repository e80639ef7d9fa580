/*
 * Sorts a scene's components into one list per kind and keeps the result until another scene or
 * another version number comes in. The lists hold plain pointers and own nothing.
 */
#include "backends/gl/render_lists.hpp"

#include "platform/core/scene.hpp"
#include "platform/render/render_components.hpp"
#include "platform/ui/ui_components.hpp"

namespace backends {

void RenderLists::refresh(const engine::Scene& scene) {
    if (scene_ == &scene && version_ == scene.componentsVersion()) return;
    scene_ = &scene;
    version_ = scene.componentsVersion();
    cameras.clear();
    lights.clear();
    meshes.clear();
    texts.clear();
    effects.clear();
    canvases.clear();
    for (engine::Component* c : scene.components()) {
        // The first matching type wins, so a component lands in one list at most; kinds not named
        // here are left out.
        if (auto* camera = dynamic_cast<engine::Camera*>(c)) cameras.push_back(camera);
        else if (auto* light = dynamic_cast<engine::Light*>(c)) lights.push_back(light);
        else if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(c)) meshes.push_back(mesh);
        else if (auto* text = dynamic_cast<engine::TextMesh*>(c)) texts.push_back(text);
        else if (auto* effect = dynamic_cast<engine::Effect*>(c)) effects.push_back(effect);
        else if (auto* canvas = dynamic_cast<const engine::Canvas*>(c)) canvases.push_back(canvas);
    }
}

}  // namespace backends
