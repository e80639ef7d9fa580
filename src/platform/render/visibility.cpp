#include "platform/render/visibility.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"

namespace engine {

void VisibilityPass::refresh(const Scene& scene) {
    if (scene_ == &scene && version_ == scene.componentsVersion()) return;
    scene_ = &scene;
    version_ = scene.componentsVersion();
    allCameras_.clear();
    renderers_.clear();
    // No more renderers than components: room for half as many again as the scene has,
    // so the lists grow ahead of a scene that fills up, not with every spawn.
    const std::size_t components = scene.components().size();
    if (renderers_.capacity() < components) {
        renderers_.reserve(components + components / 2);
        hidden_.reserve(components + components / 2);
    }
    for (Component* c : scene.components()) {
        if (c->systemTag() == Camera::kSystemTag) {
            allCameras_.push_back(static_cast<const Camera*>(c));
        } else if (c->systemTag() == MeshRenderer::kSystemTag) {
            renderers_.push_back(static_cast<MeshRenderer*>(c));
        }
    }
}

void VisibilityPass::visibility(Engine& engine) {
    if (!engine.hasScene()) return;
    const Scene& scene = engine.scene();
    const RenderSettings* settings = engine.services().find<RenderSettings>();
    const float aspect = settings && settings->aspect > 0.0f ? settings->aspect : 16.0f / 9.0f;
    refresh(scene);

    // Each enabled camera's view volume, worked out once for all the renderers.
    volumes_.clear();
    for (const Camera* cam : allCameras_) {
        if (cam->isActiveAndEnabled()) volumes_.push_back(cam->viewVolume(aspect));
    }

    hidden_.clear();
    for (MeshRenderer* renderer : renderers_) {
        bool seen = false;
        // An inactive or switched-off renderer is not drawn: it just stops counting as seen.
        const bool tested = renderer->isActiveAndEnabled();
        if (tested && !volumes_.empty()) {
            const Bounds box = renderer->worldBounds();
            seen = std::any_of(volumes_.begin(), volumes_.end(),
                               [&](const Camera::ViewVolume& v) { return v.contains(box); });
        }
        if (renderer->isVisible() && !seen && tested) hidden_.push_back(renderer);
        renderer->setVisibleForPass(seen);
    }

    // Callbacks after the walk: a handler may add components or objects. Removals
    // wait for the end of the frame, so the renderers are still alive here.
    for (MeshRenderer* renderer : hidden_) {
        GameObject& object = renderer->gameObject();
        for (std::size_t i = 0; i < object.components().size(); ++i) object.components()[i]->onBecameInvisible();
    }
    hidden_.clear();
}

}  // namespace engine
