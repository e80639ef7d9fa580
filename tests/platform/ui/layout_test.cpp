#include <cmath>

#include "ui_fixture.hpp"

namespace ui_test {
namespace {

using engine::Rect;
using engine::UiRect;

struct RectCase {
    const char* name;
    UiRect layout;
    Rect expected;
};

// The parent panel covers (100, 50) … (600, 350) of the canvas.
const RectCase kRectCases[] = {
    {"stretch fills the parent", {{0, 0}, {1, 1}, {0.2f, 0.7f}, {0, 0}, {0, 0}}, {{100, 50}, {600, 350}}},
    {"stretch with insets", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}}, {{110, 70}, {590, 330}}},
    {"stretch moved by its position", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {30, -5}, {0, 0}}, {{130, 45}, {630, 345}}},
    {"right half", {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {{350, 50}, {600, 350}}},
    {"bottom strip of fixed height", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 60}}, {{100, 60}, {600, 120}}},
    {"fixed size at the centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, {{250, 150}, {450, 250}}},
    {"fixed size in the top-right corner", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40}}, {{510, 300}, {590, 340}}},
    {"pivot off the centre", {{0, 0}, {0, 0}, {0.25f, 0.5f}, {100, 100}, {40, 20}}, {{190, 140}, {230, 160}}},
};

TEST(RectTransformTest, RectFollowsAnchorsPivotPositionAndSize) {
    for (const RectCase& c : kRectCases) {
        SCOPED_TRACE(c.name);
        testing_support::EngineFixture f;
        engine::GameObject& root = engine::uiCanvas(f.scene(), "Canvas").gameObject();
        engine::GameObject& parent =
            engine::uiPanel(f.scene(), &root, "Parent", UiRect::at({0, 0}, {100, 50}, {500, 300}));
        engine::GameObject& child = engine::uiPanel(f.scene(), &parent, "Child", c.layout);
        const Rect r = child.getComponent<engine::RectTransform>()->rect();
        EXPECT_FLOAT_EQ(r.min.x, c.expected.min.x);
        EXPECT_FLOAT_EQ(r.min.y, c.expected.min.y);
        EXPECT_FLOAT_EQ(r.max.x, c.expected.max.x);
        EXPECT_FLOAT_EQ(r.max.y, c.expected.max.y);
    }
}

TEST(RectTransformTest, CanvasAndUnparentedElementsUseTheWholeReferenceCanvas) {
    testing_support::EngineFixture f;
    engine::GameObject& root = engine::uiCanvas(f.scene(), "Canvas").gameObject();
    // The canvas object ignores its own anchors.
    engine::applyRect(*root.getComponent<engine::RectTransform>(), UiRect::at({0, 0}, {5, 5}, {10, 10}));
    EXPECT_EQ(root.getComponent<engine::RectTransform>()->rect(), (Rect{{0, 0}, {1280, 720}}));

    // A plain object between canvas and element passes the canvas rect through.
    engine::GameObject& plain = f.make("Plain", &root);
    engine::GameObject& inner = engine::uiPanel(f.scene(), &plain, "Inner", UiRect::stretch({0.5f, 0}, {1, 0.5f}));
    EXPECT_EQ(inner.getComponent<engine::RectTransform>()->rect(), (Rect{{640, 0}, {1280, 360}}));

    engine::GameObject& loose = engine::uiPanel(f.scene(), nullptr, "Loose", UiRect::fill(10));
    EXPECT_EQ(loose.getComponent<engine::RectTransform>()->rect(), (Rect{{10, 10}, {1270, 710}}));
}

struct ScreenCase {
    Vec2 screenSize;
    Vec2 screenPoint;
    Vec2 canvasPoint;
};

// Uniform scale to fit, centred; screen y runs down, canvas y up.
const ScreenCase kScreenCases[] = {
    {{1280, 720}, {0, 0}, {0, 720}},
    {{1280, 720}, {1280, 720}, {1280, 0}},
    {{2560, 1440}, {1280, 720}, {640, 360}},
    {{1280, 960}, {0, 120}, {0, 720}},       // 4:3: taller than the reference
    {{1280, 960}, {640, 60}, {640, 780}},    // above the reference: the canvas grows there
    {{1920, 720}, {320, 720}, {0, 0}},       // ultra-wide: the canvas grows left and right
    {{960, 1080}, {480, 540}, {640, 360}},   // portrait window
};

TEST_F(UiTest, ScreenPixelsMapToCanvasUnitsScaledToFitAndCentred) {
    for (const ScreenCase& c : kScreenCases) {
        ui.setScreenSize(c.screenSize);
        const Vec2 canvasPoint = ui.toCanvas(c.screenPoint);
        EXPECT_NEAR(canvasPoint.x, c.canvasPoint.x, 1e-3f) << c.screenSize.x << "x" << c.screenSize.y;
        EXPECT_NEAR(canvasPoint.y, c.canvasPoint.y, 1e-3f) << c.screenSize.x << "x" << c.screenSize.y;
        const Vec2 back = ui.toScreen(canvasPoint);
        EXPECT_NEAR(back.x, c.screenPoint.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screenPoint.y, 1e-3f);
    }
    // A window minimised to nothing must not turn pointers into NaN.
    ui.setScreenSize({0, 0});
    EXPECT_FALSE(std::isnan(ui.toCanvas({10, 10}).x));
}

struct AreaCase {
    Vec2 screenSize;
    Rect area;  // the whole screen in canvas units
};

// The canvas grows past the reference on the screen's long side, centred on it.
const AreaCase kAreaCases[] = {
    {{1280, 720}, {{0, 0}, {1280, 720}}},
    {{2400, 1080}, {{-160, 0}, {1440, 720}}},   // 20:9 phone
    {{2520, 1080}, {{-200, 0}, {1480, 720}}},   // 21:9
    {{800, 600}, {{0, -120}, {1280, 840}}},     // 4:3
};

TEST_F(UiTest, EdgeAnchoredElementsAndFullScreenPanelsReachTheScreenEdgesOnEveryShape) {
    engine::GameObject& root = canvas();
    engine::GameObject& dimmer = engine::uiPanel(scene(), &root, "Dimmer", UiRect::fill());
    engine::GameObject& corner =
        engine::uiPanel(scene(), &root, "Corner", UiRect::at({1, 0}, {-28, 28}, {190, 230}));
    engine::GameObject& middle = engine::uiPanel(scene(), &root, "Middle", UiRect::at({0.5f, 0.5f}, {0, 0}, {100, 100}));
    for (const AreaCase& c : kAreaCases) {
        SCOPED_TRACE(testing::Message() << c.screenSize.x << "x" << c.screenSize.y);
        ui.setScreenSize(c.screenSize);
        EXPECT_EQ(ui.canvasArea(), c.area);
        const Rect dim = dimmer.getComponent<engine::RectTransform>()->rect();
        // The dimmer's corners land on the screen's corners.
        const Vec2 topLeft = ui.toScreen({dim.min.x, dim.max.y});
        const Vec2 bottomRight = ui.toScreen({dim.max.x, dim.min.y});
        EXPECT_NEAR(topLeft.x, 0.0f, 1e-2f);
        EXPECT_NEAR(topLeft.y, 0.0f, 1e-2f);
        EXPECT_NEAR(bottomRight.x, c.screenSize.x, 1e-2f);
        EXPECT_NEAR(bottomRight.y, c.screenSize.y, 1e-2f);
        // A pedal keeps its reference size and its margin from the real corner.
        const Rect pedal = corner.getComponent<engine::RectTransform>()->rect();
        EXPECT_FLOAT_EQ(pedal.max.x, c.area.max.x - 28.0f);
        EXPECT_FLOAT_EQ(pedal.min.y, c.area.min.y + 28.0f);
        EXPECT_FLOAT_EQ(pedal.size().x, 190.0f);
        // What is centred stays centred.
        EXPECT_EQ(middle.getComponent<engine::RectTransform>()->rect().center(), (Vec2{640, 360}));
    }
}

}  // namespace
}  // namespace ui_test
