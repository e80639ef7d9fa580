// The splash scene: the game's name over a slowly circled bike while the menu
// is three seconds away.

#include <cmath>

#include "content/menu_style.hpp"
#include "content/models.hpp"
#include "content/palette.hpp"
#include "content/scenes.hpp"
#include "frontend/main_camera_swipe.hpp"
#include "frontend/splah_load.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/engine.hpp"

namespace content {

// Sets up the scene's look, a bike on a road, a circling camera and the text canvas. The camera is
// a child of a pivot placed on the bike, and MainCameraSwipe turns that pivot, so the camera
// itself needs no script.
void buildSplashScene(engine::Scene& scene) {
    using engine::UiRect;
    // The look lives in an engine service, not in the scene; without the service the scene is
    // still built, with the look left as it was.
    if (auto* look = scene.engine().services().find<engine::RenderSettings>()) {
        look->skybox = {"splash dusk", palette::skyDuskTop, palette::skyDuskHorizon, palette::skyBottom};
        look->ambientSkyColor = {0.5f, 0.48f, 0.56f, 1.0f};
        look->fogColor = palette::skyDuskHorizon;
        look->fogStart = 40.0f;
        look->fogEnd = 160.0f;
    }
    engine::GameObject& sun = scene.createObject("Splash Light");
    sun.transform().setEulerAngles({35.0f, -40.0f, 0.0f});
    sun.addComponent<engine::Light>().intensity = 1.1f;

    scene.createObject("Splash").addComponent<game::SplahLoad>();

    engine::GameObject& road = scene.createObject("Splash Road");
    road.addComponent<engine::MeshRenderer>().mesh = roadBlockMesh(80.0f);
    engine::GameObject& ground = scene.createObject("Splash Ground");
    ground.addComponent<engine::MeshRenderer>().mesh = groundMesh(Location::Grass, 300.0f, 300.0f);

    constexpr int kSplashBike = 1;
    engine::GameObject& bike = buildBikeModel(scene, kSplashBike, nullptr);
    bike.setName("Splash Bike");
    // The bike and the pivot share this x, which keeps the bike at the centre of the camera's
    // circle.
    bike.transform().setLocalPosition({kLaneX[2], 0.0f, 0.0f});
    bike.transform().setLocalEulerAngles({0.0f, 200.0f, 0.0f});

    const engine::Vec3 size = bikeLayout(kSplashBike).size;
    // MainCameraSwipe::start() finds the pivot by this exact name; under another name the camera
    // would stand still.
    engine::GameObject& pivot = scene.createObject("Camera Rotation Point");
    // Half the bike's height, so the camera circles its middle rather than the wheels' contact
    // with the road.
    pivot.transform().setLocalPosition({kLaneX[2], size.y * 0.5f, 0.0f});
    engine::GameObject& cameraObject = scene.createObject("Splash Camera", &pivot);
    // Backs off with the bike's length but never closer than 4.5: a length of 2 gives 4.8, while
    // 1.5 would give 3.6 and is raised to 4.5.
    const float distance = std::fmax(4.5f, size.z * 2.4f);
    cameraObject.transform().setLocalPosition({0.0f, distance * 0.2f, -distance});
    // The camera sits 0.2 up for each unit back, so a tilt of atan(0.2), about 11.3 degrees,
    // points it at the pivot. The factor turns radians into degrees.
    cameraObject.transform().setLocalEulerAngles({std::atan2(0.2f, 1.0f) * 57.29578f, 0.0f, 0.0f});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.fieldOfView = 40.0f;
    camera.nearClip = 0.1f;
    // The pivot circles on its own; nothing here drags it.
    auto& turn = scene.createObject("Splash Turn").addComponent<game::MainCameraSwipe>();
    // In three seconds the target turns 42 degrees.
    turn._defaultRotationSpeed = 14.0f;
    // At 60 frames per second this closes about 13 percent of the remaining angle each frame.
    turn._rotationSmoothingFactor = 8.0f;
    turn._minYRotation = -360.0f;
    // With limits of a full turn either way, clampRotation() folds 360.2 back to 0.2 and the
    // circling goes on; a smaller maximum would stop it there. The tilt limits stay at zero, so
    // the pivot keeps level.
    turn._maxYRoation = 360.0f;

    engine::Canvas& canvas = engine::uiCanvas(scene, "Splash Canvas");
    engine::GameObject* root = &canvas.gameObject();
    // Takes the panel colour with its own alpha of 0.78, so the scene still shows faintly through
    // the band.
    ui::decor(scene, root, "Title Band", UiRect::at({0.5f, 1.0f}, {0.0f, -60.0f}, {900.0f, 190.0f}),
              engine::Color{palette::panelDark.r, palette::panelDark.g, palette::panelDark.b, 0.78f});
    ui::label(scene, root, "Title", UiRect::at({0.5f, 1.0f}, {0.0f, -70.0f}, {880.0f, 130.0f}), "lanesplit", 120.0f,
              engine::TextAlign::Center, palette::accent, true);
    ui::label(scene, root, "Tagline", UiRect::at({0.5f, 1.0f}, {0.0f, -196.0f}, {880.0f, 44.0f}),
              "RIDE THE GAPS. BEAT THE TRAFFIC.", ui::kBodySize, engine::TextAlign::Center, palette::text, true);
    ui::label(scene, root, "Loading Hint", UiRect::at({0.5f, 0.0f}, {0.0f, 80.0f}, {1000.0f, 50.0f}), "LOADING...",
              ui::kHeadingSize, engine::TextAlign::Center, palette::text, true);
    ui::label(scene, root, "Controls Hint", UiRect::at({0.5f, 0.0f}, {0.0f, 36.0f}, {1100.0f, 40.0f}),
              "Tilt to steer (keys on a desktop) - hold the throttle - pass close for bonus cash", ui::kSmallSize,
              engine::TextAlign::Center, palette::textDim);
}

}  // namespace content
