// The crash view's objects: a pivot that camerhit tumbles and throws forward,
// and a lens on it that keeps the crash in frame (CrashView).

#include "cameras/camerhit.hpp"
#include "content/palette.hpp"
#include "content/ride_crash_view.hpp"
#include "content/ride_parts.hpp"
#include "content/ride_tuning.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"

namespace content::ride {

void buildRideCrashView(RideBuild& b) {
    namespace tune = ride_tuning;
    engine::Scene& scene = b.scene;
    engine::GameObject& pivot = scene.createObject("crashcamera");
    // Its own body, so the push of camerhit glides out instead of flying on (or
    // falling) after the tumble.
    auto& body = pivot.addComponent<engine::Rigidbody>();
    body.setUseGravity(false);
    body.setDrag(tune::kCrashViewDrag);
    pivot.addComponent<game::camerhit>();

    engine::GameObject& lens = scene.createObject("crashlens", &pivot);
    auto& camera = lens.addComponent<engine::Camera>();
    camera.fieldOfView = tune::kCrashViewFov;
    camera.farClip = tune::kCamFar;
    camera.depth = tune::kCrashDepth;

    auto& view = pivot.addComponent<CrashView>();
    view.lens = engine::Ref<engine::GameObject>(&lens);
    view.aimOffset = tune::kCrashViewAim;

    // Sparks and a few broken pieces from the point of contact; put away until a crash.
    engine::GameObject& sparks = scene.createObject("crashsparks");
    auto& fx = sparks.addComponent<engine::Effect>();
    fx.kind = engine::EffectKind::Sparks;
    fx.rate = 400.0f;
    fx.area = {1.5f, 1.0f, 1.5f};
    fx.color = {1.0f, 0.8f, 0.35f, 1.0f};
    sparks.setActive(false);
    view.sparks = engine::Ref<engine::GameObject>(&sparks);
    const engine::Color pieces[] = {palette::chrome, palette::tailLight, palette::engineBlock, palette::headlight,
                                    palette::glass, palette::chrome, palette::bumper, palette::tailLight};
    for (const engine::Color& colour : pieces) {
        engine::GameObject& piece = scene.createObject("crashdebris");
        piece.addComponent<engine::MeshRenderer>().mesh = engine::meshes::box({0.35f, 0.12f, 0.25f}, colour);
        piece.setActive(false);
        view.debris.emplace_back(&piece);
    }
    pivot.setActive(false);
    b.crashView = &pivot;
}

}  // namespace content::ride
