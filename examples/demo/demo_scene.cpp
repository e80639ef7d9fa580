/*
 * Fills a scene with objects, components and a small UI, then leaves two components to animate it
 * frame by frame. buildDemoScene runs once, creating the world objects first and the canvas with
 * its children last, and the small helpers before it set up each box or UI rect. After that,
 * DemoMover moves its own box from the clock, while DemoRider links UI to sound by looking up the
 * throttle button by name and bending the pitch of the AudioSource on its own object. Every plain
 * box shares the one mesh from unitBox and differs only in transform and colour.
 */
#include "demo/demo_scene.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "platform/audio/audio.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/device/device.hpp"
#include "platform/input/input.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/time.hpp"
#include "platform/ui/ui_components.hpp"

namespace demo {

namespace {

// Circles around its start point and spins, so a busy demo has something to redraw.
class DemoMover final : public engine::Component {
public:
    // Offset in seconds added to the clock, so movers with different values are at different
    // points of the same path.
    float phase = 0.0f;
    // The path is laid around this position, so the object must be placed before start runs.
    void start() override { origin_ = transform().position(); }
    void update() override {
        // Position and angles are computed afresh from absolute time rather than added to the last
        // frame's, so frame rate changes and long steps cause no drift. At t = 0 the offset is (0,
        // 0, 1.5): the box is on the circle, not at its start point. The abs keeps the bounce
        // between 0 and 0.8 above the start height, so a box never sinks below it.
        const auto t = static_cast<float>(time().time()) + phase;
        transform().setPosition(
            origin_ + engine::Vec3{std::sin(t) * 1.5f, std::abs(std::sin(t * 2.0f)) * 0.8f, std::cos(t) * 1.5f});
        transform().setLocalEulerAngles({0.0f, t * 60.0f, t * 20.0f});
    }
    std::string_view className() const override { return "DemoMover"; }

private:
    engine::Vec3 origin_{0.0f};
};

// A low engine hum that revs while the throttle is held; F9 saves a
// screenshot, Escape quits.
class DemoRider final : public engine::Component {
public:
    void start() override {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->name = "demo hum";
        // As many samples as the sample rate makes the clip one second long, which is why any
        // whole-number frequency in it completes whole cycles.
        clip->samples.resize(static_cast<std::size_t>(clip->sampleRate));
        for (std::size_t i = 0; i < clip->samples.size(); ++i) {
            // 110 Hz with a little of its second harmonic; a whole number of cycles, so it loops cleanly.
            const double t = static_cast<double>(i) / clip->sampleRate;
            const double v =
                0.6 * std::sin(2.0 * std::numbers::pi * 110.0 * t) + 0.3 * std::sin(2.0 * std::numbers::pi * 220.0 * t);
            // The two amplitudes add up to at most 0.9, so a sample stays within 5400 either way
            // and fits in 16 bits.
            clip->samples[i] = static_cast<std::int16_t>(v * 6000.0);
        }
        // The source must sit on the same object as this component; without one the clip is
        // dropped and the demo runs silent.
        if (auto* source = gameObject().getComponent<engine::AudioSource>()) {
            source->clip = std::move(clip);
            source->loop = true;
            source->volume = 0.25f;
            source->play();
        }
    }
    void update() override {
        // Looked up on each update instead of being kept, so the rider may be created before the
        // button. A missing object or button counts as a released throttle.
        const engine::GameObject* throttle = find(kThrottle);
        const auto* button = throttle ? throttle->getComponent<engine::Button>() : nullptr;
        const float target = button && button->pressed() ? 1.8f : 1.0f;
        if (auto* source = gameObject().getComponent<engine::AudioSource>()) {
            // Moves the pitch a fraction of the remaining way each frame, so it eases towards the
            // target. With a 1/60 s step the fraction is about 0.067, taking 1.0 to about 1.053 on
            // the first frame of a rev. The cap at 1 matters for steps over 0.25 s, which would
            // otherwise overshoot the target.
            source->pitch += (target - source->pitch) * std::min(1.0f, time().deltaTime() * 4.0f);
        }
        auto* input = findService<engine::Input>();
        auto* device = findService<engine::Device>();
        // The counter goes up before it is used, so the first picture ends in 1. It lives in the
        // component, so another run starts from the same names again.
        if (input && device && input->getKeyDown("f9")) {
            device->captureScreenshot(device->picturesFolder() + "/lanesplit-demo-" + std::to_string(++shots_) +
                                      ".png");
        }
        if (input && device && input->getKeyDown("escape")) device->quit();
    }
    std::string_view className() const override { return "DemoRider"; }

private:
    int shots_ = 0;
};

// The mesh has edges of length 1 around its origin, so the scale is the size in world units and
// the position is the centre, not the base. A box standing on the ground needs y at half its
// height.
engine::GameObject& box(engine::Scene& scene, std::string_view name, engine::Vec3 position, engine::Vec3 size,
                        engine::Color color) {
    engine::GameObject& o = scene.createObject(std::string(name));
    o.transform().setPosition(position);
    o.transform().setLocalScale(size);
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = unitBox();
    r.color = color;
    return o;
}

// Both anchors are the same point, so the size is fixed and does not follow the parent. The pivot
// is the point of the element that the position places relative to that anchor.
engine::RectTransform& element(engine::Scene& scene, std::string_view name, engine::GameObject* parent,
                               engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject& o = scene.createObject(std::string(name), parent);
    auto& rt = o.addComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

// Anchors on opposite corners with no extra size make the child cover its parent exactly and
// follow its size.
engine::RectTransform& fill(engine::Scene& scene, std::string_view name, engine::GameObject& parent) {
    engine::GameObject& o = scene.createObject(std::string(name), &parent);
    auto& rt = o.addComponent<engine::RectTransform>();
    rt.anchorMin = {0.0f, 0.0f};
    rt.anchorMax = {1.0f, 1.0f};
    rt.sizeDelta = {0.0f, 0.0f};
    return rt;
}

// The anchor doubles as the pivot, so the button's own corner is measured from the matching canvas
// corner: {1, 0} with {-40, 40} leaves a 40 unit gap to the right and bottom edges. The name
// serves both as the object's name and as the button's command, so renaming one renames the other.
void pedal(engine::Scene& scene, engine::GameObject& canvas, std::string_view name, std::string_view label,
           engine::Vec2 anchor, engine::Vec2 position, engine::Color color, std::string_view labelName) {
    engine::RectTransform& rt = element(scene, name, &canvas, anchor, anchor, position, {220.0f, 120.0f});
    auto& image = rt.gameObject().addComponent<engine::Image>();
    image.sprite = "rounded";
    image.color = color;
    auto& button = rt.gameObject().addComponent<engine::Button>();
    button.command = std::string(name);
    auto& text = fill(scene, labelName, rt.gameObject()).gameObject().addComponent<engine::Text>();
    text.setText(label);
    text.fontSize = 34.0f;
    text.bold = true;
    text.color = kLabelColor;
}

}  // namespace

engine::MeshRef unitBox() {
    // Built on the first call only; later calls return a reference to the same mesh.
    static const engine::MeshRef mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "unit box";
        const engine::Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const engine::Vec3& n : normals) {
            // Two axes spanning the face, chosen so the corners wind the same way on every face.
            const engine::Vec3 u = std::abs(n.y) > 0.5f ? engine::Vec3{1, 0, 0} : engine::Vec3{0, 1, 0};
            // Since v = n x u and u is perpendicular to n, u x v gives back n, so the corners run
            // counter-clockwise seen from outside. For n = (1, 0, 0), u is (0, 1, 0) and v is (0,
            // 0, 1).
            const engine::Vec3 v = glm::cross(n, u);
            // Taken before the four corners are added, so it is the index of the first. Faces
            // share no vertices because each needs its own normal: the second face starts at 4 and
            // gets 4, 5, 6, 4, 6, 7, and the box ends with 24 vertices and 36 indices.
            const auto base = static_cast<std::uint32_t>(m->positions.size());
            const engine::Vec3 corners[4] = {n - u - v, n + u - v, n + u + v, n - u + v};
            for (const engine::Vec3& c : corners) {
                m->positions.push_back(c * 0.5f);
                m->normals.push_back(n);
                m->colors.push_back(engine::Color::white());
            }
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
        }
        // Centre and half size, matching the corners at plus and minus 0.5; change both together.
        m->localBounds = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}};
        return engine::MeshRef(std::move(m));
    }();
    return mesh;
}

void applyDemoLook(engine::RenderSettings& s) {
    s.skybox = {"demo dusk", {0.16f, 0.34f, 0.82f, 1.0f}, {0.86f, 0.9f, 0.96f, 1.0f}, {0.38f, 0.4f, 0.36f, 1.0f}};
    s.ambientSkyColor = {0.4f, 0.42f, 0.48f, 1.0f};
    s.fog = true;
    // Same values as the second sky colour, so distant objects fade into a tone the sky already
    // has. The ground ends at z = 160, which is 168 from the camera and past fogEnd, so its far
    // edge does not stand out.
    s.fogColor = {0.86f, 0.9f, 0.96f, 1.0f};
    s.fogStart = 30.0f;
    s.fogEnd = 160.0f;
}

void buildDemoScene(engine::Scene& scene, int movingBoxes, Weather weather) {
    if (auto* settings = scene.engine().services().find<engine::RenderSettings>()) applyDemoLook(*settings);

    engine::GameObject& camera = scene.createObject(std::string(kCamera));
    camera.transform().setPosition({0.0f, 2.5f, -8.0f});
    camera.transform().setEulerAngles({8.0f, 0.0f, 0.0f});
    auto& cam = camera.addComponent<engine::Camera>();
    cam.fieldOfView = 60.0f;
    cam.farClip = 400.0f;
    auto& hum = camera.addComponent<engine::AudioSource>();
    // The clip does not exist yet; DemoRider::start creates it and starts playback itself.
    hum.playOnAwake = false;
    camera.addComponent<DemoRider>();

    engine::GameObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({50.0f, 30.0f, 0.0f});
    auto& light = sun.addComponent<engine::Light>();
    light.color = {1.0f, 0.96f, 0.88f, 1.0f};
    light.intensity = 0.9f;

    // Centred at -0.1 with a height of 0.2, the slab has its top at y = 0, the level the other
    // objects stand on. The lane line's top is at 0.02, high enough not to flicker against the
    // slab.
    box(scene, "Ground", {0.0f, -0.1f, 60.0f}, {40.0f, 0.2f, 200.0f}, {0.34f, 0.36f, 0.34f, 1.0f});
    box(scene, "LaneLine", {0.0f, 0.01f, 60.0f}, {0.2f, 0.02f, 200.0f}, {0.95f, 0.95f, 0.9f, 1.0f});
    box(scene, kRedBox, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, kRedBoxColor);
    box(scene, "BlueBox", {-5.0f, 1.0f, 8.0f}, {2.0f, 2.0f, 2.0f}, {0.15f, 0.35f, 0.9f, 1.0f});
    box(scene, "GreenTruck", {5.0f, 1.5f, 14.0f}, {2.5f, 3.0f, 7.0f}, {0.2f, 0.7f, 0.3f, 1.0f});
    box(scene, "FarTower", {-8.0f, 8.0f, 120.0f}, {6.0f, 16.0f, 6.0f}, {0.6f, 0.3f, 0.7f, 1.0f});

    // Models merged from the mesh library: roadside trees and a parked bike.
    namespace meshes = engine::meshes;
    // One merged mesh serves all four trees. Its origin is at the foot of the trunk, so a tree is
    // placed with y = 0.
    const engine::MeshRef tree = meshes::merge(
        "tree", {{.mesh = meshes::cylinder(0.25f, 2.0f, 8, meshes::Axis::Y, {0.45f, 0.3f, 0.15f, 1.0f}),
                  .position = {0.0f, 1.0f, 0.0f}},
                 {.mesh = meshes::cone(1.4f, 3.0f, 10, {0.15f, 0.55f, 0.2f, 1.0f}), .position = {0.0f, 3.5f, 0.0f}}});
    for (const engine::Vec3 at : {engine::Vec3{-11.0f, 0.0f, 18.0f}, engine::Vec3{11.0f, 0.0f, 26.0f},
                                  engine::Vec3{-12.0f, 0.0f, 40.0f}, engine::Vec3{12.0f, 0.0f, 55.0f}}) {
        engine::GameObject& o = scene.createObject("Tree");
        o.transform().setPosition(at);
        o.addComponent<engine::MeshRenderer>().mesh = tree;
    }
    // Both wheels use this mesh, and their centre height of 0.35 equals the radius, so they touch
    // the ground.
    const engine::MeshRef wheel = meshes::wheel(0.35f, 0.15f, {0.1f, 0.1f, 0.1f, 1.0f});
    const engine::MeshRef bike = meshes::merge(
        "bike",
        {{.mesh = wheel, .position = {0.0f, 0.35f, 0.7f}},
         {.mesh = wheel, .position = {0.0f, 0.35f, -0.7f}},
         {.mesh = meshes::box({0.3f, 0.35f, 1.2f}, {0.9f, 0.9f, 0.95f, 1.0f}), .position = {0.0f, 0.75f, 0.0f}},
         {.mesh = meshes::wedge({0.3f, 0.25f, 0.4f}, {0.2f, 0.2f, 0.25f, 1.0f}), .position = {0.0f, 1.0f, 0.45f}}});
    engine::GameObject& parked = scene.createObject("Bike");
    parked.transform().setPosition({2.8f, 0.0f, 2.5f});
    parked.transform().setEulerAngles({0.0f, -20.0f, 0.0f});
    parked.addComponent<engine::MeshRenderer>().mesh = bike;

    engine::GameObject& sign = scene.createObject(std::string(kSign));
    sign.transform().setPosition({0.0f, 3.2f, 0.0f});
    auto& signText = sign.addComponent<engine::TextMesh>();
    signText.text = "LANE 1";
    signText.color = kSignColor;
    signText.characterSize = 0.9f;

    // Clear is ruled out here, so the two choices below can treat whatever is not Rain as Snow.
    if (weather != Weather::Clear) {
        engine::GameObject& sky = scene.createObject("Weather");
        sky.transform().setPosition({0.0f, 6.0f, 14.0f});
        auto& effect = sky.addComponent<engine::Effect>();
        effect.kind = weather == Weather::Rain ? engine::EffectKind::Rain : engine::EffectKind::Snow;
        effect.area = {30.0f, 12.0f, 40.0f};
        effect.rate = weather == Weather::Rain ? 1500.0f : 400.0f;
    }
    // The truck is 7 long and centred at z = 14, so its rear face is at 10.5 and the flame starts
    // 0.1 outside it.
    engine::GameObject& exhaust = scene.createObject("Exhaust");
    // At the back of the truck, which faces down the road: the flame blows back towards the camera.
    exhaust.transform().setPosition({5.0f, 0.6f, 10.4f});
    exhaust.addComponent<engine::Effect>().kind = engine::EffectKind::NitrousFlame;

    for (int i = 0; i < movingBoxes; ++i) {
        // Rows of ten, 3 apart and centred on x = 0, with 6 between rows. Box 23 is column 3 of
        // row 2, at x = -4.5 and z = 32, with hue 11/12 and phase 8.51. Hues repeat every twelve
        // boxes, not ten, so columns do not end up in one colour.
        const float col = static_cast<float>(i % 10), row = static_cast<float>(i / 10);
        engine::GameObject& o = box(scene, "Mover", {-13.5f + col * 3.0f, 1.0f, 20.0f + row * 6.0f}, {1.0f, 1.0f, 1.0f},
                                    engine::colorFromHsv(static_cast<float>(i % 12) / 12.0f, 0.7f, 0.9f));
        o.addComponent<DemoMover>().phase = static_cast<float>(i) * 0.37f;
    }

    engine::GameObject& canvasObject = scene.createObject("Canvas");
    canvasObject.addComponent<engine::Canvas>();
    auto& canvasRect = canvasObject.addComponent<engine::RectTransform>();
    canvasRect.anchorMin = {0.0f, 0.0f};
    canvasRect.anchorMax = {1.0f, 1.0f};
    canvasRect.sizeDelta = {0.0f, 0.0f};

    // DemoRider finds this button by the same constant.
    pedal(scene, canvasObject, kThrottle, "THROTTLE", {1.0f, 0.0f}, {-40.0f, 40.0f}, kThrottleColor, kThrottleLabel);
    pedal(scene, canvasObject, "brake", "BRAKE", {0.0f, 0.0f}, {40.0f, 40.0f}, {0.85f, 0.2f, 0.2f, 1.0f}, "BrakeLabel");

    engine::RectTransform& horn =
        element(scene, "horn", &canvasObject, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 40.0f}, {110.0f, 110.0f});
    auto& hornImage = horn.gameObject().addComponent<engine::Image>();
    hornImage.sprite = "circle";
    hornImage.color = {0.95f, 0.7f, 0.1f, 1.0f};
    hornImage.fillMethod = engine::FillMethod::Radial;
    hornImage.setFillAmount(0.75f);
    horn.gameObject().addComponent<engine::Button>().command = "horn";

    engine::RectTransform& barBack =
        element(scene, "FuelBack", &canvasObject, {1.0f, 1.0f}, {1.0f, 1.0f}, {-30.0f, -30.0f}, {320.0f, 28.0f});
    barBack.gameObject().addComponent<engine::Image>().color = {0.1f, 0.1f, 0.12f, 0.7f};
    // The fill covers the whole back plate and is cut by its fill amount rather than resized: 0.65
    // shows 208 of the 320 units.
    auto& bar = fill(scene, "FuelFill", barBack.gameObject()).gameObject().addComponent<engine::Image>();
    bar.color = {1.0f, 0.5f, 0.1f, 1.0f};
    bar.fillMethod = engine::FillMethod::Horizontal;
    bar.setFillAmount(0.65f);

    engine::RectTransform& title =
        element(scene, kTitle, &canvasObject, {0.0f, 1.0f}, {0.0f, 1.0f}, {30.0f, -20.0f}, {640.0f, 64.0f});
    auto& titleText = title.gameObject().addComponent<engine::Text>();
    titleText.setText("lanesplit demo");
    titleText.fontSize = 48.0f;
    titleText.align = engine::TextAlign::Left;
    titleText.color = kTitleColor;
}

}  // namespace demo
