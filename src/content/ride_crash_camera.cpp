// The crash view's objects: a pivot that camerhit tumbles and throws forward,
// and a lens on it that keeps the crash in frame (CrashView).

#include "cameras/camerhit.hpp"
#include "content/ride_crash_view.hpp"
#include "content/ride_parts.hpp"
#include "content/ride_tuning.hpp"
#include "platform/physics/rigidbody.hpp"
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
    view.startOffset = tune::kCrashViewStart;
    view.aimOffset = tune::kCrashViewAim;
    pivot.setActive(false);
    b.crashView = &pivot;
}

}  // namespace content::ride
