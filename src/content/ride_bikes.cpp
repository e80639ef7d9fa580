// The ride's cameras (follow rig, side views, overhead camera, weather around
// the view) and the nine bikes with their riders, sounds, lights and markers.

#include <string>

#include "bike/car_light_control.hpp"
#include "bike/player_bike_control.hpp"
#include "cameras/smooth.hpp"
#include "content/models.hpp"
#include "content/palette.hpp"
#include "content/ride_engine_note.hpp"
#include "content/ride_parts.hpp"
#include "content/ride_tuning.hpp"
#include "content/sound_bank.hpp"
#include "platform/audio/audio.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"
#include "ride/game_play_controller.hpp"
#include "traffic/raycasttrest.hpp"

namespace content::ride {
namespace {

namespace tune = ride_tuning;
namespace pal = palette;
namespace mesh = engine::meshes;
using engine::GameObject;
using engine::Vec3;

// Fills a RideBuild with the ride's cameras, weather and nine playable bikes, and registers them
// with the game controller. buildRideCameras makes the follow rig and hangs the other views,
// weather effects and bonus text on it, so they travel with the camera. buildRideBikes turns each
// model from buildBikeModel into a playable bike by adding physics, sounds, lights, poses and
// control, then leaves it inactive. It copies the rig and crash view pointers into each bike's
// control, so both must be set in the RideBuild before it runs.
engine::Camera& addCamera(GameObject& o, float depth) {
    auto& cam = o.addComponent<engine::Camera>();
    cam.fieldOfView = tune::kCamFov;
    cam.farClip = tune::kCamFar;
    cam.depth = depth;
    return cam;
}

// Position and angles are relative to the rig. Yaw comes before pitch in the parameters, but
// fromEuler takes pitch first.
GameObject& view(engine::Scene& scene, std::string_view name, GameObject& rig, Vec3 at, float yaw, float pitch) {
    GameObject& o = scene.createObject(std::string(name), &rig);
    o.transform().setLocalPosition(at);
    o.transform().setLocalRotation(engine::fromEuler(pitch, yaw, 0.0f));
    addCamera(o, tune::kViewDepth);
    return o;
}

GameObject& weather(engine::Scene& scene, std::string_view name, std::string_view tag, GameObject& rig,
                    engine::EffectKind kind, float rate, engine::Color color, bool active) {
    GameObject& o = scene.createObject(std::string(name), &rig);
    // An empty tag means the effect is left untagged.
    if (!tag.empty()) o.setTag(std::string(tag));
    // Above and ahead of the rig, so the effect fills the space the camera looks into and moves
    // with it.
    o.transform().setLocalPosition({0.0f, 4.0f, 30.0f});
    auto& fx = o.addComponent<engine::Effect>();
    fx.kind = kind;
    fx.rate = rate;
    fx.color = color;
    fx.area = {70.0f, 30.0f, 80.0f};
    o.setActive(active);
    return o;
}

// Accepts null, so the result of a child lookup can be passed straight in. The animation starts
// disabled and waits to be switched on.
void addPose(GameObject* o, std::string_view clip) {
    if (!o) return;
    auto& anim = o->addComponent<engine::Animation>();
    anim.clip = std::string(clip);
    anim.setEnabled(false);
}

GameObject& child(engine::Scene& scene, std::string_view name, GameObject& parent, Vec3 at) {
    GameObject& o = scene.createObject(std::string(name), &parent);
    o.transform().setLocalPosition(at);
    return o;
}

engine::AudioSource& sound(GameObject& o, const engine::AudioClipRef& clip, float volume, bool loop) {
    auto& source = o.addComponent<engine::AudioSource>();
    source.clip = clip;
    source.volume = volume;
    source.loop = loop;
    // Loops are set to start by themselves; a one-shot sound waits until it is played.
    source.playOnAwake = loop;
    return source;
}

}  // namespace

void buildRideCameras(RideBuild& b) {
    engine::Scene& scene = b.scene;
    GameObject& rig = scene.createObject("Cameras");
    // Behind and above the start point, the same offsets the follow script is given below, so the
    // ride opens with the camera already in place.
    rig.transform().setPosition(tune::kBikeStart + Vec3{0.0f, tune::kCamHeight, -tune::kCamDistance});
    addCamera(rig, 0.0f);
    auto& follow = rig.addComponent<game::smooth>();
    follow.distance = tune::kCamDistance;
    follow.height = tune::kCamHeight;
    follow.rotationDamping = tune::kCamRotationDamping;
    follow.heightDamping = tune::kCamHeightDamping;
    b.rig = &rig;
    b.follow = &follow;
    b.controller.mainCamera[0] = &rig;

    // Looked up by name at set-up, then put away until the camera button cycles to them.
    // The rig sits behind and above the bike, so the bike is at `onBike` in the rig's frame.
    const Vec3 onBike{0.0f, -tune::kCamHeight, tune::kCamDistance};
    // Each keeps two vehicle lengths of road ahead of the bike in sight: the side
    // views stand back and look forward past it, the front view far enough ahead.
    view(scene, "right", rig, onBike + Vec3{12.0f, 3.0f, -8.0f}, -45.0f, 6.0f);
    // The right view mirrored: both x and yaw change sign.
    view(scene, "left", rig, onBike + Vec3{-12.0f, 3.0f, -8.0f}, 45.0f, 6.0f);
    // Stands 32 ahead of the bike and is turned 180 degrees to look back at it.
    view(scene, "front", rig, onBike + Vec3{0.0f, 6.0f, 32.0f}, 180.0f, 14.0f);

    // The overhead camera the time trials pin above the road; a spare view, off unless chosen.
    GameObject& overhead = scene.createObject("Camera");
    // Created without a parent, so it does not follow the rig; its z is 25 behind the bikes'
    // start.
    overhead.transform().setPosition({0.0f, 22.0f, tune::kBikeStart.z - 25.0f});
    overhead.transform().setRotation(engine::fromEuler(30.0f, 0.0f, 0.0f));
    addCamera(overhead, -1.0f).setEnabled(false);

    // The controller reaches the effects by index, so the order matters. Rain and drops start
    // active, the other three off.
    auto& fx = b.controller.particles;
    fx[0] = &weather(scene, "rain", "rain", rig, engine::EffectKind::Rain, 900.0f, {0.75f, 0.8f, 0.9f, 0.7f}, true);
    fx[1] = &weather(scene, "drops", "drops", rig, engine::EffectKind::Drops, 120.0f, {0.8f, 0.85f, 0.95f, 0.6f}, true);
    // Fireflies, pollen and dust reuse the snow, drops and sparks kinds with their own rate and
    // colour.
    fx[2] = &weather(scene, "fireflies", "", rig, engine::EffectKind::Snow, 40.0f, {1.0f, 0.95f, 0.6f, 0.9f}, false);
    fx[3] = &weather(scene, "pollen", "", rig, engine::EffectKind::Drops, 25.0f, {1.0f, 1.0f, 0.85f, 0.5f}, false);
    fx[4] = &weather(scene, "dust", "", rig, engine::EffectKind::Sparks, 30.0f, {1.0f, 0.7f, 0.4f, 0.6f}, false);

    // Hangs 12 ahead of the camera, so the text stays in view wherever the ride goes. It starts
    // hidden.
    GameObject& bonus = child(scene, "closecalltext", rig, {0.0f, -1.0f, 12.0f});
    auto& text = bonus.addComponent<engine::TextMesh>();
    text.color = pal::accent;
    text.characterSize = 1.2f;
    bonus.setActive(false);
    b.controller.closeCalltext = &bonus;
}

void buildRideBikes(RideBuild& b) {
    engine::Scene& scene = b.scene;
    const SoundBank& sounds = SoundBank::get();
    // The bound is inclusive, as the police bike is the last slot.
    for (int slot = 0; slot <= kPoliceBikeSlot; ++slot) {
        const BikeLayout layout = bikeLayout(slot);
        GameObject& bike = buildBikeModel(scene, slot);
        // Replaces the model's plain name, so the bikes become bike0, bike1 and so on, and
        // policebike.
        bike.setName(slot == kPoliceBikeSlot ? std::string("policebike") : "bike" + std::to_string(slot));
        bike.setTag("Player");
        bike.transform().setPosition(tune::kBikeStart);

        auto& body = bike.addComponent<engine::Rigidbody>();
        // Without gravity, and with height and rotation frozen, a collision can push the bike
        // along the road but cannot tip, turn or lift it.
        body.setUseGravity(false);
        body.setMass(tune::kBikeMass);
        body.setConstraints(engine::Constraints::FreezeRotation | engine::Constraints::FreezePositionY);
        auto& hull = bike.addComponent<engine::BoxCollider>();
        hull.setSize(layout.size);
        // Raised by half its height so the box stands on the ground: a height of 2.5 puts the
        // centre at 1.25.
        hull.setCenter({0.0f, layout.size.y * 0.5f, 0.0f});
        // A source with no clip yet, kept from playing on its own.
        bike.addComponent<engine::AudioSource>().playOnAwake = false;

        // Rider poses the pedals switch on and off.
        GameObject* pose = bike.child("body");
        addPose(pose, "brake_dip");
        if (pose) {
            addPose(pose->child("righthand"), "throttle_twist");
            // The left hand and its four fingers share one clip, each with its own animation
            // component, so all five must be switched together to close the grip.
            for (const char* hand : {"lefthand", "lefthand1", "lefthand2", "lefthand3", "lefthand4"}) {
                addPose(pose->child(hand), "brake_grip");
            }
            addPose(pose->child("thumb"), "horn_press");
        }
        addPose(&child(scene, "speedb", bike, {0.0f, layout.size.y * 0.7f, layout.size.z * 0.3f}), "needle");

        GameObject& engineNote = child(scene, "enginesound", bike, {0.0f, 1.0f, 0.0f});
        sound(engineNote, sounds.engineLoop, tune::kEngineIdleVolume, true);
        // Sits on the same object as the engine loop's audio source.
        engineNote.addComponent<EngineNote>();
        if (slot == kPoliceBikeSlot)
            sound(child(scene, "siren", bike, {0.0f, 2.0f, 0.0f}), sounds.siren, tune::kSirenVolume, true);

        // The ends of the collider along z: for the scooter, 3.84 long, that is -1.92 and 1.92.
        const float back = -layout.size.z * 0.5f;
        const float front = layout.size.z * 0.5f;
        // The light is 0.1 deep and centred 0.05 beyond the end, so it starts flush with the
        // collider and lies wholly outside it. The horn lights do the same at the front.
        GameObject& brakeLights = child(scene, "brakelights", bike, {0.0f, layout.size.y * 0.4f, back - 0.05f});
        brakeLights.addComponent<engine::MeshRenderer>().mesh = mesh::box({0.5f, 0.25f, 0.1f}, pal::tailLight);
        GameObject& hornLights = child(scene, "hornlights", bike, {0.0f, layout.size.y * 0.45f, front + 0.05f});
        hornLights.addComponent<engine::MeshRenderer>().mesh = mesh::box({0.45f, 0.3f, 0.1f}, pal::headlight);

        // The head lamp the Q key switches; it starts off.
        GameObject& lamp = child(scene, "headlamp", bike, {0.0f, layout.size.y * 0.45f, front + 1.0f});
        auto& beam = lamp.addComponent<engine::Light>();
        beam.type = engine::LightType::Point;
        beam.intensity = 1.5f;
        beam.color = pal::headlight;
        lamp.addComponent<game::car_light_control>();

        if (GameObject* flame = bike.child("Effect")) {
            auto& fx = flame->addComponent<engine::Effect>();
            fx.kind = engine::EffectKind::NitrousFlame;
            fx.rate = 120.0f;
            fx.area = {0.4f, 0.4f, 1.2f};
            fx.color = pal::nitrousFlame;
        }

        // Empty marker objects that move with the bike, one at its origin and one 20 behind. Both
        // are handed to the control below.
        GameObject& markerCar = child(scene, "resetcar", bike, {0.0f, 0.0f, 0.0f});
        GameObject& markerCam = child(scene, "resetcam", bike, {0.0f, 0.0f, -20.0f});

        // The horn's lane changer looks ahead from just in front of the wheel.
        GameObject& horn = child(scene, "hornray", bike, {0.0f, 1.5f, front + tune::kHornRayAhead});
        horn.addComponent<game::raycasttrest>().target_hieght = tune::kHornReach;

        auto& control = bike.addComponent<game::playerBIKEControl>();
        control.bikejumpsound = sounds.wheelie;
        // Turn speed is the one tuning value here that differs by slot, so kBikes needs an entry
        // for the police bike too.
        control.turnSpeed = tune::kBikes[static_cast<std::size_t>(slot)].turnSpeed;
        control.carSpeed = tune::kStartCarSpeed;
        control.tilt = tune::kTilt;
        control.limits.assign(tune::kLimits.begin(), tune::kLimits.end());
        control.carBody = engine::Ref<GameObject>(pose);
        for (const char* wheel : {"wheelF", "wheelB"}) {
            // A wheel that is not found is skipped, so the list may be shorter than two; otherwise
            // the front wheel comes first.
            if (GameObject* w = bike.child(wheel)) control.wheelObjs.emplace_back(w);
        }
        control.wheelSpeed = tune::kStartWheelSpeed;
        // Nitrous leans the rear; an anchor of its own keeps it out of the body's steering yaw.
        control.backAnchor = engine::Ref<GameObject>(&child(scene, "rear", bike, {0.0f, 0.0f, back}));
        control.Back_RotationTarget =
            engine::fromEuler(tune::kNitrousLean.x, tune::kNitrousLean.y, tune::kNitrousLean.z);
        // These take the pointers as they stand now; setting crashView or rig later does not reach
        // bikes already built.
        control.came = engine::Ref<GameObject>(b.crashView);
        control.camemain = engine::Ref<GameObject>(b.rig);
        control.resetcar = engine::Ref<GameObject>(&markerCar);
        control.resetcam = engine::Ref<GameObject>(&markerCam);
        control.hitwalls = sounds.wall;
        control.carDestroysound = sounds.crash;
        control.closecall.assign(std::begin(sounds.closeCall), std::end(sounds.closeCall));

        // All bikes share the same start position, so they stay inactive until one is chosen. It
        // comes last, once every component is attached.
        bike.setActive(false);
        // The build and the controller hold the same object under the same slot index.
        b.bikes[static_cast<std::size_t>(slot)] = &bike;
        b.controller.playercar[static_cast<std::size_t>(slot)] = &bike;
    }
}

}  // namespace content::ride
