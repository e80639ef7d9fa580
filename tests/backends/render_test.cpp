// The renderer in a real window under Xvfb: the demo scene drawn, read back
// and checked where the pipeline shows (sky, a lit box, the UI, the field of view).
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "demo/demo_scene.hpp"
#include "backends/gl/gl_renderer.hpp"
#include "backends/gl/png_writer.hpp"
#include "backends/sdl/sdl_device_backend.hpp"
#include "backends/sdl/sdl_window.hpp"
#include "display.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/device/device.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Channels run from 0 to 1. There is no alpha, so a sampled pixel has to be wrapped in a Color
// with alpha 1 before it can be the second argument of distance().
struct Rgb {
    float r, g, b;
};

Rgb rgb(const backends::PixelImage& image, int x, int y) {
    const auto p = image.at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

float distance(Rgb a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Green and blue are compared with red itself, so the test holds for lighter and darker shades:
// (0.6, 0.2, 0.2) passes because 0.2 is below 0.27. The floor of 0.3 keeps near-black pixels out.
bool isRed(Rgb c) { return c.r > 0.3f && c.g < c.r * 0.45f && c.b < c.r * 0.45f; }

// draw() renders the scene as it stands without running a frame, so two pictures differ only by
// what the test changed between them. Tests that need time to pass, for moving boxes or particles,
// call engine_->frame() instead, which also draws.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string noDisplay = backends_test::ensureDisplay();
        if (!noDisplay.empty()) GTEST_SKIP() << "window tests need a display: " << noDisplay;
        std::string error;
        // The window brings the GL context, so it has to exist before the renderer is added. A
        // missing display or GL version skips the test, but a renderer that is not ready in a
        // working window is a failure.
        window_ = backends::SdlWindow::open({.title = "lanesplit render test", .vsync = false}, &error);
        if (!window_) GTEST_SKIP() << "no GL 3.3 window on this display: " << error;
        engine_ = std::make_unique<engine::Engine>();
        ui_ = &engine_->addSystem<engine::UiSystem>();
        settings_ = &engine_->addSystem<engine::RenderSettings>();
        renderer_ = &engine_->addSystem<backends::GlRenderer>();
        ASSERT_TRUE(renderer_->ready());
        // movingBoxes() is called here and not in a constructor, so a derived fixture's override
        // takes effect. The count is captured by value when the scene is registered.
        engine_->scenes().add(0, "demo", [boxes = movingBoxes()](engine::Scene& s) { demo::buildDemoScene(s, boxes); });
        engine_->scenes().loadNow(0);
        // The UI works in window units and the renderer in framebuffer pixels. The two can differ
        // on a high-density display, and canvasToPixels() bridges them.
        const Vec2 size = window_->size();
        ui_->setScreenSize(size);
        const Vec2 pixels = window_->framebufferSize();
        renderer_->setFramebufferSize(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    }
    void TearDown() override {
        // GoogleTest calls TearDown() even after SetUp() has skipped, so the renderer may be null.
        // GL objects have to be released while the context lives: first the renderer's, then the
        // engine that owns it, and the window last.
        if (renderer_) renderer_->releaseGl();
        engine_.reset();
        window_.reset();
    }

    virtual int movingBoxes() const { return 0; }

    backends::PixelImage draw() {
        renderer_->draw(engine_->scene(), settings_, ui_);
        return renderer_->readPixels();
    }
    engine::Camera& camera() { return *engine_->scene().find(demo::kCamera)->getComponent<engine::Camera>(); }
    // World point → framebuffer pixel (top-left origin), as the camera sees it.
    Vec2 project(Vec3 world) {
        const float aspect = static_cast<float>(renderer_->width()) / static_cast<float>(renderer_->height());
        // The point must lie in front of the camera, because the result is divided by w.
        const engine::Vec4 clip = backends::GlRenderer::projection(camera(), aspect) *
                                  backends::GlRenderer::view(camera()) * engine::Vec4(world, 1.0f);
        const Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
        // Normalised coordinates run from -1 to 1 with y upwards, while pixel rows count
        // downwards. So (0, 0) lands in the middle of the frame and y = 1 on row 0.
        return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(renderer_->width()),
                (0.5f - ndc.y * 0.5f) * static_cast<float>(renderer_->height())};
    }
    // Canvas units → framebuffer pixels.
    Vec2 canvasToPixels(Vec2 c) {
        // toScreen() gives window units, which are then scaled by framebuffer size over screen
        // size: at 2560 pixels for 1280 units, x = 100 becomes 200.
        return ui_->toScreen(c) * Vec2{static_cast<float>(renderer_->width()) / ui_->screenSize().x,
                                       static_cast<float>(renderer_->height()) / ui_->screenSize().y};
    }
    engine::Rect rectOf(std::string_view name) {
        return engine_->scene().find(name)->getComponent<engine::RectTransform>()->rect();
    }
    // Scans left from `x` along row `y` to the last red pixel.
    int redLeftEdge(const backends::PixelImage& image, int x, int y) {
        while (x > 0 && isRed(rgb(image, x - 1, y))) --x;
        // The starting pixel itself is not tested, so x comes back unchanged when its left
        // neighbour is not red. Callers therefore start from a point on the box.
        return x;
    }
    int countNear(const backends::PixelImage& image, const engine::Rect& canvasRect, Color colour, float tolerance) {
        // Canvas y points up and pixel rows run down, so the top left pixel comes from min.x and
        // max.y. The rectangle must lie inside the frame, since the loops do not clip it.
        const Vec2 a = canvasToPixels({canvasRect.min.x, canvasRect.max.y});
        const Vec2 b = canvasToPixels({canvasRect.max.x, canvasRect.min.y});
        int n = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                if (distance(rgb(image, x, y), colour) < tolerance) ++n;
            }
        }
        return n;
    }

    // The window is declared before the engine because members are destroyed in reverse order,
    // which again lets the engine go first.
    std::unique_ptr<backends::SdlWindow> window_;
    std::unique_ptr<engine::Engine> engine_;
    // These three point at systems owned by engine_ and dangle once it is reset.
    engine::UiSystem* ui_ = nullptr;
    engine::RenderSettings* settings_ = nullptr;
    backends::GlRenderer* renderer_ = nullptr;
};

TEST_F(RenderTest, DemoSceneShowsSkyLitBoxAndUi) {
    const backends::PixelImage image = draw();
    ASSERT_EQ(image.width, renderer_->width());
    // LANESPLIT_RENDER_PNG=PATH keeps a copy of the frame to look at.
    if (const char* out = std::getenv("LANESPLIT_RENDER_PNG"); out && *out) {
        EXPECT_TRUE(backends::writePng(out, image)) << out;
        std::printf("demo render written to %s (%d draw calls)\n", out, renderer_->lastFrame().drawCalls);
    }

    // The sky: the top of the screen is near the sky's top colour and bluer than lower down.
    const engine::SkyMaterial& sky = settings_->skybox;
    const Rgb top = rgb(image, image.width / 2, 2);
    const Rgb lower = rgb(image, image.width / 2, image.height / 4);
    EXPECT_LT(distance(top, sky.top), distance(top, sky.horizon));
    // Blue minus red measures how blue a pixel is regardless of its brightness; it has to fall by
    // more than 0.05 from the top to a quarter of the way down.
    EXPECT_GT(top.b - top.r, lower.b - lower.r + 0.05f);

    // The red box's front face at its projected centre: its colour lit by the sun and the ambient light.
    const Vec2 face = project({0.0f, 1.0f, -1.0f});
    const Rgb box = rgb(image, static_cast<int>(face.x), static_cast<int>(face.y));
    const auto* sun = engine_->scene().find("Sun")->getComponent<engine::Light>();
    // The front face's normal is (0, 0, -1), and the direction towards the sun is the reverse of
    // the way it shines. The cosine between them is held at zero for a sun behind the face, which
    // would leave only ambient light.
    const float diffuse = std::max(0.0f, glm::dot(Vec3{0.0f, 0.0f, -1.0f}, -sun->transform().forward()));
    const Color& ambient = settings_->ambientSkyColor;
    const Color k = demo::kRedBoxColor;
    const Color expected{k.r * (ambient.r + sun->color.r * sun->intensity * diffuse),
                         k.g * (ambient.g + sun->color.g * sun->intensity * diffuse),
                         k.b * (ambient.b + sun->color.b * sun->intensity * diffuse), 1.0f};
    EXPECT_LT(distance(box, expected), 0.03f) << box.r << " " << box.g << " " << box.b;

    // The throttle button: its colour beside the label, and the white label inside it.
    const engine::Rect button = rectOf(demo::kThrottle);
    // 14 units in from the left edge, at half height, is on the button's plain area, clear of the
    // label.
    const Vec2 beside = canvasToPixels({button.min.x + 14.0f, button.center().y});
    EXPECT_LT(distance(rgb(image, static_cast<int>(beside.x), static_cast<int>(beside.y)), demo::kThrottleColor),
              0.03f);
    // The counts are lower bounds and not exact numbers, so small differences in how letter edges
    // are smoothed do not matter.
    const int label = countNear(image, button, demo::kLabelColor, 0.1f);
    EXPECT_GT(label, 300) << "label pixels";
    EXPECT_GT(countNear(image, button, demo::kThrottleColor, 0.03f), 10000) << "button pixels";

    // The title text: its yellow pixels are there, and go when the text is cleared.
    const engine::Rect titleRect = rectOf(demo::kTitle);
    const int titlePixels = countNear(image, titleRect, demo::kTitleColor, 0.1f);
    EXPECT_GT(titlePixels, 500);
    engine_->scene().find(demo::kTitle)->getComponent<engine::Text>()->setText("");
    // The rectangle was taken before the text was cleared, so the same area is searched. Finding
    // nothing shows that the yellow came from the title and not from the scene behind it.
    EXPECT_EQ(countNear(draw(), titleRect, demo::kTitleColor, 0.1f), 0);
}

TEST_F(RenderTest, NarrowerFieldOfViewMovesTheBoxEdgeOutwards) {
    // The left edge of the box's front face, on the row through its centre.
    const Vec3 centre{0.0f, 1.0f, -1.0f};
    const Vec3 leftEdge{-1.0f, 1.0f, -1.0f};
    int measured[2] = {};
    float predicted[2] = {};
    const float fovs[2] = {60.0f, 40.0f};
    for (int i = 0; i < 2; ++i) {
        camera().fieldOfView = fovs[i];
        const backends::PixelImage image = draw();
        const Vec2 c = project(centre);
        // project() reads the camera's current field of view, so the prediction is only right
        // after the new value has been set above.
        predicted[i] = project(leftEdge).x;
        measured[i] = redLeftEdge(image, static_cast<int>(c.x), static_cast<int>(c.y));
        EXPECT_NEAR(static_cast<float>(measured[i]), predicted[i], 2.0f) << "fov " << fovs[i];
    }
    // A perspective view scales by 1 / tan(fov / 2), so going from 60 to 40 degrees puts the edge
    // about 1.59 times as far from the view's axis. The 20 pixels demand a real shift, well beyond
    // the 2 pixels of measuring tolerance.
    EXPECT_LT(measured[1], measured[0] - 20) << "the box grows as the view narrows";
}

TEST_F(RenderTest, AtHalfScaleTheSceneIsDrawnSmallerAndScaledUpWhileTheUiKeepsFullResolution) {
    const backends::PixelImage full = draw();
    EXPECT_EQ(renderer_->lastFrame().sceneWidth, renderer_->width());
    const engine::Rect button = rectOf(demo::kThrottle);
    // Counted at full scale first, as the reference for the same count at half scale.
    const int fullLabel = countNear(full, button, demo::kLabelColor, 0.1f);

    renderer_->setSceneScale(0.5f);
    const backends::PixelImage half = draw();
    EXPECT_EQ(renderer_->lastFrame().sceneWidth, renderer_->width() / 2);
    EXPECT_EQ(renderer_->lastFrame().sceneHeight, renderer_->height() / 2);
    ASSERT_EQ(half.width, full.width);
    // The scene fills the whole frame where it did: the box at its place, with its edge.
    const Vec2 face = project({0.0f, 1.0f, -1.0f});
    const Rgb fullBox = rgb(full, static_cast<int>(face.x), static_cast<int>(face.y));
    const Rgb halfBox = rgb(half, static_cast<int>(face.x), static_cast<int>(face.y));
    // The middle of the face is one even colour, so scaling up must not change it.
    EXPECT_LT(distance(halfBox, Color{fullBox.r, fullBox.g, fullBox.b, 1.0f}), 0.03f);
    // One scene pixel now covers two frame pixels across, so the edge may be 3 pixels off instead
    // of the 2 allowed at full scale.
    EXPECT_NEAR(static_cast<float>(redLeftEdge(half, static_cast<int>(face.x), static_cast<int>(face.y))),
                project({-1.0f, 1.0f, -1.0f}).x, 3.0f);
    // A scene drawn small but not stretched over the frame would leave this corner wrong, even if
    // the box happened to look right.
    const Rgb fullCorner = rgb(full, full.width - 2, full.height - 2);
    EXPECT_LT(distance(rgb(half, half.width - 2, half.height - 2), Color{fullCorner.r, fullCorner.g, fullCorner.b, 1.0f}),
              0.1f)
        << "the scaled scene reaches the frame's far corner";
    // The UI is drawn at the framebuffer's own size: the label's pixels are the same.
    EXPECT_EQ(countNear(half, button, demo::kLabelColor, 0.1f), fullLabel);

    renderer_->setSceneScale(1.0f);
    draw();
    EXPECT_EQ(renderer_->lastFrame().sceneWidth, renderer_->width());
}

TEST_F(RenderTest, ButtonStatesTintTheirImage) {
    engine::GameObject& throttle = *engine_->scene().find(demo::kThrottle);
    auto& button = *throttle.getComponent<engine::Button>();
    const engine::Rect rect = rectOf(demo::kThrottle);
    const Vec2 beside = canvasToPixels({rect.min.x + 14.0f, rect.center().y});
    // Each call draws a new frame, so it shows the button's state at that moment.
    const auto sample = [&] { return rgb(draw(), static_cast<int>(beside.x), static_cast<int>(beside.y)); };
    const Color k = demo::kThrottleColor;

    // The handler is called directly, so the tint is tested without any input or hit test in
    // between.
    button.onPointerDown(engine::PointerEvent{});
    ASSERT_TRUE(button.pressed());
    const Color p = button.pressedColor;
    // The state's colour multiplies the image's colour channel by channel: 0.8 under a tint of 0.5
    // shows as 0.4.
    EXPECT_LT(distance(sample(), Color{k.r * p.r, k.g * p.g, k.b * p.b, 1.0f}), 0.03f);
    button.onPointerUp(engine::PointerEvent{});

    // Not interactable: the dimmed colour, half see-through over the road behind.
    const Rgb road = [&] {
        // The image is switched off for one sample to learn the colour behind it, then switched on
        // again before the dimmed state is drawn.
        throttle.getComponent<engine::Image>()->setEnabled(false);
        const Rgb c = sample();
        throttle.getComponent<engine::Image>()->setEnabled(true);
        return c;
    }();
    button.interactable = false;
    const Color d = button.disabledColor;
    // Ordinary blending: the background moves towards the tinted colour by its alpha. With 0.2
    // behind, a tinted 0.6 and an alpha of 0.5, the result is 0.4.
    const Color expected{road.r + (k.r * d.r - road.r) * d.a, road.g + (k.g * d.g - road.g) * d.a,
                         road.b + (k.b * d.b - road.b) * d.a, 1.0f};
    EXPECT_LT(distance(sample(), expected), 0.03f);
}

TEST_F(RenderTest, CamerasDrawInDepthOrder) {
    const Rgb skyAlone = rgb(draw(), renderer_->width() / 2, 2);
    // A second camera close in front of the blue box, keeping what is below it.
    engine::GameObject& close = engine_->scene().createObject("Close Camera");
    close.transform().setPosition({-5.0f, 1.0f, 4.0f});
    auto& second = close.addComponent<engine::Camera>();
    // With neither a sky nor an opaque background, this camera leaves the earlier picture wherever
    // it draws nothing.
    second.clearToSky = false;
    second.background = Color::clear();
    // Cameras draw in rising depth. The checks here and below need the main camera's depth to lie
    // between -1 and 1.
    second.depth = 1.0f;
    const Vec2 middle{static_cast<float>(renderer_->width()) / 2.0f, static_cast<float>(renderer_->height()) / 2.0f};
    const auto blueish = [](Rgb c) { return c.b > 0.4f && c.b > c.r * 2.0f; };

    backends::PixelImage image = draw();
    EXPECT_EQ(renderer_->lastFrame().cameras, 2);
    EXPECT_TRUE(blueish(rgb(image, static_cast<int>(middle.x), static_cast<int>(middle.y))))
        << "the later camera on top";
    const Rgb sky = rgb(image, image.width / 2, 2);
    EXPECT_NEAR(sky.r, skyAlone.r, 0.01f) << "the first camera's sky stays";
    EXPECT_NEAR(sky.b, skyAlone.b, 0.01f);

    // Drawn first instead, it is covered by the main camera's sky and scene.
    second.depth = -1.0f;
    image = draw();
    const Vec2 face = project({0.0f, 1.0f, -1.0f});
    EXPECT_TRUE(isRed(rgb(image, static_cast<int>(face.x), static_cast<int>(face.y))));
    // A disabled camera must drop out of the frame entirely, not merely be covered, hence the
    // check on the count.
    second.setEnabled(false);
    draw();
    EXPECT_EQ(renderer_->lastFrame().cameras, 1);
}

// Faces turned away are culled; a transform that mirrors a mesh must not turn it inside out.
TEST_F(RenderTest, AMirroredBoxLooksTheSameAsTheBoxItMirrors) {
    const backends::PixelImage plain = draw();
    engine::Transform& red = engine_->scene().find(demo::kRedBox)->transform();
    const Vec3 size = red.localScale();
    // A negative scale on one axis reverses the winding of each triangle. Culling that ignored
    // this would drop the faces turned to the camera and show the inner sides of the others.
    red.setLocalScale({-size.x, size.y, size.z});  // the box is symmetric: the same shape
    const backends::PixelImage mirrored = draw();
    // The front face's top left and bottom right corners. The loops search 20 pixels beyond them
    // so that the visible sides of the box are compared too.
    const Vec2 corner = project({-1.0f, 2.0f, -1.0f});
    const Vec2 base = project({1.0f, 0.0f, -1.0f});
    int boxPixels = 0, changed = 0;
    for (int y = static_cast<int>(corner.y) - 20; y < static_cast<int>(base.y) + 20; ++y) {
        for (int x = static_cast<int>(corner.x) - 20; x < static_cast<int>(base.x) + 20; ++x) {
            // Only pixels that were red before mirroring are judged, so the background cannot
            // water down the share of changed ones.
            if (!isRed(rgb(plain, x, y))) continue;
            ++boxPixels;
            if (distance(rgb(plain, x, y), [&] {
                    const Rgb m = rgb(mirrored, x, y);
                    return Color{m.r, m.g, m.b, 1.0f};
                }()) > 0.03f) {
                ++changed;
            }
        }
    }
    ASSERT_GT(boxPixels, 500) << "the red box is not where the test looks";
    // Up to 2% may differ, which leaves room for edge pixels: with 500 box pixels, fewer than 10
    // may change.
    EXPECT_LT(changed, boxPixels / 50) << "the mirrored box shows other faces or other light";
}

// A see-through box in front of the red one shows it through its own colour; one
// behind it hides nothing; two see-through boxes blend the same whichever came
// first in the scene (farthest first); and nothing opaque moves.
TEST_F(RenderTest, SeeThroughMeshesBlendFarthestFirstOverTheOpaqueOnes) {
    const backends::PixelImage plain = draw();
    const Vec2 face = project({0.0f, 1.0f, -1.0f});
    const int fx = static_cast<int>(face.x), fy = static_cast<int>(face.y);
    const Rgb red = rgb(plain, fx, fy);
    ASSERT_TRUE(isRed(red));

    // Makes a thin pane, 1 × 1 × 0.2, and returns its renderer so that the test can change its
    // opacity or switch off its object later.
    const auto glass = [this](std::string_view name, Vec3 at, Color colour, float opacity) -> engine::MeshRenderer& {
        engine::GameObject& o = engine_->scene().createObject(std::string(name));
        o.transform().setPosition(at);
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.mesh = engine::meshes::box({1.0f, 1.0f, 0.2f}, colour);
        r.opacity = opacity;
        return r;
    };
    // At z = 1.5 the pane is beyond the box's front face at z = -1, so the depth already drawn by
    // the opaque box has to hide it.
    engine::MeshRenderer& behind = glass("behind", {0.0f, 1.0f, 1.5f}, Color::white(), 0.5f);
    const backends::PixelImage hidden = draw();
    EXPECT_LT(distance(rgb(hidden, fx, fy), {red.r, red.g, red.b, 1.0f}), 0.01f) << "a see-through box behind shows";
    // Each pane is switched off after use; left on, it would blend into the pictures that follow.
    behind.gameObject().setActive(false);

    engine::MeshRenderer& white = glass("white", {0.0f, 1.0f, -2.0f}, Color::white(), 0.5f);
    const backends::PixelImage over = draw();
    const Rgb seen = rgb(over, fx, fy);
    // Half of the white goes over half of the red. That raises green, which red has little of,
    // while red has to stay the strongest channel.
    EXPECT_GT(seen.g, red.g + 0.15f) << "the white glass does not lighten the box behind it";
    EXPECT_GT(seen.r, seen.g + 0.1f) << "the red box does not show through";
    white.opacity = 1.0f;
    const Rgb solid = rgb(draw(), fx, fy);
    // Full opacity removes the red share altogether, so green has to rise once more.
    EXPECT_GT(solid.g, seen.g + 0.15f) << "half see-through looks like solid";
    white.gameObject().setActive(false);

    // Near blue and far green over the box, made in both orders.
    Rgb first{}, second{};
    for (int order = 0; order < 2; ++order) {
        const Vec3 nearAt{0.0f, 1.0f, -3.0f}, farAt{0.0f, 1.0f, -2.0f};
        const Color blue{0.1f, 0.2f, 1.0f, 1.0f}, green{0.1f, 1.0f, 0.2f, 1.0f};
        // Blue is at z = -3, nearest to the camera, in both rounds; only the order of creation
        // changes. In round 0 the near blue pane is made first, in round 1 the far green one.
        engine::MeshRenderer& a = glass("a", order == 0 ? nearAt : farAt, order == 0 ? blue : green, 0.5f);
        engine::MeshRenderer& b = glass("b", order == 0 ? farAt : nearAt, order == 0 ? green : blue, 0.5f);
        (order == 0 ? first : second) = rgb(draw(), fx, fy);
        a.gameObject().setActive(false);
        b.gameObject().setActive(false);
    }
    EXPECT_LT(distance(first, {second.r, second.g, second.b, 1.0f}), 0.01f)
        << first.r << " " << first.g << " " << first.b << " / " << second.r << " " << second.g << " " << second.b;
    // At half opacity the pane blended last, the near one, weighs 0.5, the far one 0.25 and the
    // box behind them 0.25. Blue therefore wins only if the farther pane was drawn first.
    EXPECT_GT(first.b, first.g) << "the nearer glass is not on top";

    // Everything opaque as it was, pixel for pixel, once the glass is gone.
    const backends::PixelImage after = draw();
    EXPECT_EQ(after.rgba, plain.rgba);
}

TEST_F(RenderTest, WholeSceneDrawsInAFewCalls) {
    draw();
    const backends::FrameStats& stats = renderer_->lastFrame();
    EXPECT_EQ(stats.cameras, 1);
    EXPECT_GE(stats.meshes, 6);
    // Three calls are fixed whatever the number of meshes; only meshDraws depends on what the
    // scene holds.
    EXPECT_EQ(stats.drawCalls, 3 + stats.meshDraws) << "sky, meshes, 3D text, UI";
    EXPECT_GE(stats.meshDraws, 1);
    EXPECT_LT(stats.meshDraws, stats.meshes) << "renderers sharing a mesh share its draw";
}

TEST_F(RenderTest, MeshesOutsideTheViewAreNotSubmitted) {
    draw();
    // Kept as a copy, because the later draws replace the renderer's figures.
    const backends::FrameStats before = renderer_->lastFrame();
    // A copy of a drawn mesh behind the camera: outside its view volume.
    engine::MeshRenderer* shown = nullptr;
    for (engine::Component* c : engine_->scene().components()) {
        // Takes the first renderer that has a mesh. Reusing a mesh that is already drawn means
        // that only the new object's position can keep it out of the counts.
        if (auto* r = dynamic_cast<engine::MeshRenderer*>(c); r && r->mesh && !shown) shown = r;
    }
    ASSERT_NE(shown, nullptr);
    engine::GameObject& behind = engine_->scene().createObject("Behind");
    behind.transform().setPosition(camera().transform().position() - camera().transform().forward() * 20.0f);
    behind.addComponent<engine::MeshRenderer>().mesh = shown->mesh;
    draw();
    // Equal counts show that the object was dropped before it was submitted, and not just clipped
    // away by GL.
    EXPECT_EQ(renderer_->lastFrame().meshes, before.meshes);
    EXPECT_EQ(renderer_->lastFrame().triangles, before.triangles);
    // Turned to face it, the camera draws it.
    camera().transform().setRotation(camera().transform().rotation() * glm::angleAxis(glm::pi<float>(), Vec3{0, 1, 0}));
    draw();
    // The half turn may take the rest of the scene out of view, so only the one object that is now
    // ahead can be counted on.
    EXPECT_GE(renderer_->lastFrame().meshes, 1);
    EXPECT_GT(renderer_->lastFrame().triangles, 0);
}

TEST_F(RenderTest, ManyDistinctMeshesStayUnderFiftyDrawCallsAndAreAllDrawn) {
    // Eighty boxes each with its own mesh, all in front of the camera.
    const engine::Transform& eye = camera().transform();
    int expectedTriangles = 0;
    for (int i = 0; i < 80; ++i) {
        auto mesh = std::make_shared<engine::Mesh>();
        // Sizes run from 0.05 to 0.129, so each triangle is a mesh of its own and none can share
        // another's draw the way equal boxes do.
        const float s = 0.05f + 0.001f * static_cast<float>(i);
        mesh->positions = {{-s, -s, 0}, {s, -s, 0}, {0, s, 0}};
        mesh->colors = {engine::Color::white(), engine::Color::white(), engine::Color::white()};
        mesh->finish();
        expectedTriangles += 1;
        engine::GameObject& o = engine_->scene().createObject("Tri");
        // A grid of ten columns and eight rows, 0.2 apart and 4 units ahead of the camera. The
        // offsets run from -1.0 to 0.8 across and from -0.8 to 0.6 upwards, which keeps all eighty
        // in view.
        o.transform().setPosition(eye.position() + eye.forward() * 4.0f +
                                  eye.right() * (static_cast<float>(i % 10) * 0.2f - 1.0f) +
                                  eye.up() * (static_cast<float>(i / 10) * 0.2f - 0.8f));
        o.addComponent<engine::MeshRenderer>().mesh = mesh;
    }
    draw();
    const backends::FrameStats& stats = renderer_->lastFrame();
    // One call for each mesh would already make eighty, so staying under fifty means that
    // different meshes are drawn together.
    EXPECT_LT(stats.drawCalls, 50);
    EXPECT_GE(stats.meshes, 80);
    // Lower bounds, because the demo scene's own meshes are counted as well.
    EXPECT_GE(stats.triangles, expectedTriangles);
}

class BusyRenderTest : public RenderTest {
protected:
    int movingBoxes() const override { return 100; }
};

TEST_F(BusyRenderTest, AHundredMovingBoxesCostNoExtraDrawCalls) {
    // Whole frames are run here instead of draw(), so that the boxes move and the exhaust has time
    // to give off particles.
    for (int i = 0; i < 5; ++i) engine_->frame(1.0 / 60.0);
    const backends::FrameStats& stats = renderer_->lastFrame();
    // The hundred moving boxes on top of the six meshes the plain demo scene is expected to show
    // at least.
    EXPECT_GE(stats.meshes, 106);
    EXPECT_EQ(stats.drawCalls, 4 + stats.meshDraws) << "sky, meshes, 3D text, the exhaust's particles, UI";
    EXPECT_LE(stats.meshDraws, 5) << "the boxes share one mesh, so one draw";
}

TEST_F(RenderTest, SignTextAndEffectParticlesAreDrawnInTheWorld) {
    engine::GameObject& sign = *engine_->scene().find(demo::kSign);
    const Vec2 at = project(sign.transform().position());
    const auto around = [](Vec2 c, float halfW, float halfH) {
        // The rectangle is in pixels with y downwards, so min is its top left corner. It is not
        // clipped, so it must fit inside the frame.
        return engine::Rect{{c.x - halfW, c.y - halfH}, {c.x + halfW, c.y + halfH}};
    };
    // match returns 1 or 0, and the results are added up to give the number of matching pixels.
    const auto count = [](const backends::PixelImage& image, const engine::Rect& px, auto match) {
        int n = 0;
        for (int y = static_cast<int>(px.min.y); y < static_cast<int>(px.max.y); ++y) {
            for (int x = static_cast<int>(px.min.x); x < static_cast<int>(px.max.x); ++x) n += match(rgb(image, x, y));
        }
        return n;
    };
    const auto signColour = [](Rgb c) { return distance(c, demo::kSignColor) < 0.1f ? 1 : 0; };
    const engine::Rect signArea = around(at, 160.0f, 50.0f);
    EXPECT_GT(count(draw(), signArea, signColour), 500) << "the sign's letters";
    sign.getComponent<engine::TextMesh>()->text.clear();
    EXPECT_EQ(count(draw(), signArea, signColour), 0);

    // Sparks in front of the red box (the demo's exhaust flame is put out so only they count).
    engine_->scene().find("Exhaust")->setActive(false);
    engine::GameObject& sparks = engine_->scene().createObject("Sparks");
    sparks.transform().setPosition({0.0f, 1.0f, -3.0f});
    auto& effect = sparks.addComponent<engine::Effect>();
    effect.kind = engine::EffectKind::Sparks;
    // Ten frames last a sixth of a second, so this rate gives about 500 sparks. The check for more
    // than 100 leaves room for those that have already died.
    effect.rate = 3000.0f;
    for (int i = 0; i < 10; ++i) engine_->frame(1.0 / 60.0);
    const backends::FrameStats stats = renderer_->lastFrame();
    EXPECT_GT(stats.particles, 100);
    // Still three fixed calls: the cleared sign no longer needs one for 3D text, and the particles
    // add one.
    EXPECT_EQ(stats.drawCalls, 3 + stats.meshDraws) << "sky, meshes, particles, UI";
    // frame() has already drawn, so the picture is only read back; another draw() is not needed.
    const backends::PixelImage image = renderer_->readPixels();
    const auto sparkColour = [](Rgb c) { return c.r > 0.85f && c.g > 0.45f && c.b < 0.6f ? 1 : 0; };
    EXPECT_GT(count(image, around(project(sparks.transform().position()), 200.0f, 200.0f), sparkColour), 50);

    // Switched off, the effect's particles run out and nothing more is drawn of it.
    effect.setEnabled(false);
    // Switching off stops new particles but leaves the living ones to run out. Sixty frames give
    // them a full second.
    for (int i = 0; i < 60; ++i) engine_->frame(1.0 / 60.0);
    EXPECT_EQ(renderer_->lastFrame().particles, 0);
    // With neither particles nor 3D text left, only the sky and the UI remain beside the meshes.
    EXPECT_EQ(renderer_->lastFrame().drawCalls, 2 + renderer_->lastFrame().meshDraws);
}

TEST_F(RenderTest, DeviceScreenshotIsThePngOfTheDrawnFrame) {
    auto& device = engine_->addSystem<engine::Device>(*engine_);
    // The callback only notes the path and reports success; the file does not exist until a frame
    // has been drawn.
    device.setBackend(std::make_unique<backends::SdlDeviceBackend>([this](const std::string& path) {
        renderer_->requestScreenshot(path);
        return true;
    }));
    const std::string path = ::testing::TempDir() + "lanesplit_device_shot.png";
    // A file left by an earlier run would otherwise pass for this one's screenshot.
    std::remove(path.c_str());
    EXPECT_TRUE(device.captureScreenshot(path));
    engine_->frame(1.0 / 60.0);  // the frame draws, then the shot is written from its back buffer
    const backends::PixelImage drawn = renderer_->readPixels();

    int w = 0, h = 0, channels = 0;
    // Four channels are asked for whatever the file holds, so the offsets below can count on 4
    // bytes a pixel. The pointer frees the image with stb's own function, even when an ASSERT
    // leaves the test early.
    std::unique_ptr<unsigned char, void (*)(void*)> png(stbi_load(path.c_str(), &w, &h, &channels, 4), stbi_image_free);
    ASSERT_NE(png, nullptr) << path;
    // The sizes have to match before any pixel is compared, since the offset below is worked out
    // from the file's width but the points from the window's.
    ASSERT_EQ(w, drawn.width);
    ASSERT_EQ(h, drawn.height);
    // The file holds the frame top row first: compare a few points with what the window shows.
    for (const Vec2 p :
         {Vec2{640, 2}, project({0.0f, 1.0f, -1.0f}), canvasToPixels(rectOf(demo::kThrottle).center())}) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        const auto want = drawn.at(x, y);
        // Rows are stored one after another from the top: in an image 1280 wide, the point (640,
        // 2) is at (2 × 1280 + 640) × 4 = 12800.
        const unsigned char* got =
            png.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        EXPECT_EQ(got[0], want[0]);
        EXPECT_EQ(got[1], want[1]);
        EXPECT_EQ(got[2], want[2]);
    }
    png.reset();
    std::remove(path.c_str());
}

}  // namespace
