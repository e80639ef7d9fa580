#include "platform/render/visibility.hpp"

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"

namespace engine {

void VisibilityPass::visibility(Engine& engine) {
    if (!engine.hasScene()) return;
    const Scene& scene = engine.scene();
    const RenderSettings* settings = engine.services().find<RenderSettings>();
    const float aspect = settings && settings->aspect > 0.0f ? settings->aspect : 16.0f / 9.0f;
    const std::vector<Component*>& renderers = scene.componentsTagged(MeshRenderer::kSystemTag);

    // Each enabled camera's view volume, worked out once for all the renderers.
    const std::vector<Component*>& cameras = scene.componentsTagged(Camera::kSystemTag);
    // Room for every camera, made when one is added, not when a switched-off one comes on.
    if (volumes_.capacity() < cameras.size()) volumes_.reserve(cameras.size());
    volumes_.clear();
    for (const Component* c : cameras) {
        const auto* cam = static_cast<const Camera*>(c);
        if (cam->isActiveAndEnabled()) volumes_.push_back(cam->viewVolume(aspect));
    }

    if (!listed_ || scene.componentsVersion() != listedAtComponents_ ||
        GameObject::liveHookGains() != listedAtHookGains_ || MeshRenderer::trackChanges() != listedAtTrackChanges_) {
        // Room ahead of a scene that fills up, so the list grows rarely, not with every spawn.
        if (tested_.capacity() < renderers.size()) tested_.reserve(renderers.size() * 2);
        tested_.clear();
        for (Component* c : renderers) {
            auto* renderer = static_cast<MeshRenderer*>(c);
            // One whose answer nobody reads is not tested at all.
            if (renderer->tracksVisibility() || renderer->gameObject().hearsBecameInvisible()) {
                tested_.push_back(renderer);
            }
        }
        listed_ = true;
        listedAtComponents_ = scene.componentsVersion();
        listedAtHookGains_ = GameObject::liveHookGains();
        listedAtTrackChanges_ = MeshRenderer::trackChanges();
    }

    if (hidden_.capacity() < tested_.size()) hidden_.reserve(tested_.capacity());
    hidden_.clear();
    for (MeshRenderer* renderer : tested_) {
        const bool wasSeen = renderer->isVisible();
        // An inactive or switched-off renderer is not drawn: it just stops counting as seen.
        const bool tested = renderer->isActiveAndEnabled();
        const bool seen = tested && !volumes_.empty() && renderer->seenByAny(volumes_);
        if (wasSeen && !seen && tested) hidden_.push_back(renderer);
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
