// The UI painter's geometry, without a display: fills, wrapping, clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "backends/gl/ui_font.hpp"
#include "backends/gl/ui_painter.hpp"
#include "platform/ui/ui_components.hpp"
#include "testing/engine_fixture.hpp"

namespace {

using engine::Vec2;

// Paints small canvas trees and judges the resulting triangles by their bounding box, area or
// texture coordinates. The fixture supplies one 400 × 100 element at a known place; each test adds
// components to it, calls paint() and measures the vertices that come back. A last test,
// independent of the painter, feeds the font's UTF-8 decoder both valid and broken bytes.
struct Extent {
    // The bounds start inverted so that the first vertex sets both. An empty list therefore leaves
    // min above max.
    Vec2 min{std::numeric_limits<float>::max()};
    Vec2 max{std::numeric_limits<float>::lowest()};
};

Extent extent(const std::vector<backends::UiVertex>& vs) {
    Extent e;
    for (const auto& v : vs) {
        e.min = glm::min(e.min, Vec2{v.position[0], v.position[1]});
        e.max = glm::max(e.max, Vec2{v.position[0], v.position[1]});
    }
    return e;
}

class UiPainterTest : public ::testing::Test, public testing_support::EngineFixture {
protected:
    void SetUp() override {
        engine::GameObject& canvas = make("Canvas");
        canvas.addComponent<engine::Canvas>();
        element_ = &make("Element", &canvas);
        rect_ = &element_->addComponent<engine::RectTransform>();
        // With anchors and pivot at zero, anchoredPosition is the element's lower-left corner, so
        // it covers x 100 to 500 and y 100 to 200 in canvas units.
        rect_->anchorMin = rect_->anchorMax = {0.0f, 0.0f};
        rect_->pivot = {0.0f, 0.0f};
        rect_->anchoredPosition = {100.0f, 100.0f};
        rect_->sizeDelta = {400.0f, 100.0f};
    }
    // Canvas units straight to pixels of a 1280×720 screen.
    const std::vector<backends::UiVertex>& paint() {
        // Canvas y points up and pixel y down, so the element's top at 200 becomes row 520 and its
        // bottom at 100 becomes row 620.
        painter_.paint(scene(), [](Vec2 c) { return Vec2{c.x, 720.0f - c.y}; });
        // Refers to the painter's own list, so callers measure it before they paint again.
        return painter_.vertices();
    }

    // Must stay above painter_, which is constructed from it; members are initialised in the order
    // they are declared.
    backends::UiFont font_;
    backends::UiPainter painter_{font_};
    engine::GameObject* element_ = nullptr;
    engine::RectTransform* rect_ = nullptr;
};

TEST_F(UiPainterTest, FillAmountCutsTheImage) {
    auto& image = element_->addComponent<engine::Image>();
    struct Case {
        engine::FillMethod method;
        float fill;
        Vec2 min, max;  // pixels
    };
    // None ignores the fill and keeps the full width. Horizontal keeps the left 0.25 × 400 = 100
    // pixels, and Vertical keeps the lower half, rows 570 to 620. Radial runs clockwise from the
    // top, so a quarter leaves the upper-right quadrant.
    const Case cases[] = {
        {engine::FillMethod::None, 0.3f, {100, 520}, {500, 620}},
        {engine::FillMethod::Horizontal, 0.25f, {100, 520}, {200, 620}},
        {engine::FillMethod::Vertical, 0.5f, {100, 570}, {500, 620}},
        {engine::FillMethod::Radial, 0.25f, {300, 520}, {500, 570}},  // twelve to three o'clock
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.setFillAmount(c.fill);
        const Extent e = extent(paint());
        EXPECT_NEAR(e.min.x, c.min.x, 0.5f) << static_cast<int>(c.method);
        EXPECT_NEAR(e.min.y, c.min.y, 0.5f) << static_cast<int>(c.method);
        EXPECT_NEAR(e.max.x, c.max.x, 0.5f) << static_cast<int>(c.method);
        EXPECT_NEAR(e.max.y, c.max.y, 0.5f) << static_cast<int>(c.method);
    }
    image.fillMethod = engine::FillMethod::Horizontal;
    image.setFillAmount(0.0f);
    // No vertices at all, rather than triangles without area.
    EXPECT_TRUE(paint().empty()) << "an empty fill draws nothing";
}

TEST_F(UiPainterTest, LongTextWrapsBetweenWordsInsideItsRect) {
    auto& text = element_->addComponent<engine::Text>();
    text.fontSize = 30.0f;
    text.setText("one two three");
    const Extent oneLine = extent(paint());
    EXPECT_LT(oneLine.max.y - oneLine.min.y, 40.0f);
    text.setText("a rather long line of words that cannot fit in four hundred units");
    const Extent wrapped = extent(paint());
    EXPECT_GT(wrapped.max.y - wrapped.min.y, 60.0f) << "more than one line";
    // Two pixels of slack on either side, since a glyph's outline may reach slightly beyond its
    // layout position.
    EXPECT_GE(wrapped.min.x, 100.0f - 2.0f);
    EXPECT_LE(wrapped.max.x, 500.0f + 2.0f);
    text.setText("Supercalifragilisticexpialidociously");  // one word wider than the rect stays whole
    // The height is what shows the word was not broken: it is still that of a single line, however
    // far the word runs past the rect.
    EXPECT_LT(extent(paint()).max.y - extent(paint()).min.y, 40.0f);
}

TEST_F(UiPainterTest, InsideAScrollViewEverythingIsCutToItsWindow) {
    auto& scroll = element_->addComponent<engine::ScrollRect>();
    engine::GameObject& content = make("Content", element_);
    auto& contentRect = content.addComponent<engine::RectTransform>();
    // Three times as wide as the 400-unit window, so both the background and the text have
    // something to cut.
    contentRect.sizeDelta = {1200.0f, 100.0f};
    scroll.content = &contentRect;
    content.addComponent<engine::Image>().sprite = "rounded";
    // A text that runs past the window's right edge.
    engine::GameObject& label = make("Label", &content);
    auto& labelRect = label.addComponent<engine::RectTransform>();
    labelRect.sizeDelta = {1200.0f, 100.0f};
    auto& text = label.addComponent<engine::Text>();
    text.fontSize = 40.0f;
    // Without spaces there is nowhere to wrap, so the glyphs run on across the window's edge.
    text.setText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const auto& vs = paint();
    ASSERT_FALSE(vs.empty());
    const std::optional<engine::Rect> view = scroll.viewRect();
    ASSERT_TRUE(view.has_value());
    // The flip swaps the vertical bounds: the window's highest canvas y becomes its smallest pixel
    // y.
    const Vec2 windowMin{view->min.x, 720.0f - view->max.y};
    const Vec2 windowMax{view->max.x, 720.0f - view->min.y};
    const Extent e = extent(vs);
    EXPECT_GE(e.min.x, windowMin.x - 1e-3f);
    EXPECT_GE(e.min.y, windowMin.y - 1e-3f);
    EXPECT_LE(e.max.x, windowMax.x + 1e-3f);
    EXPECT_LE(e.max.y, windowMax.y + 1e-3f);
    EXPECT_NEAR(e.max.x, windowMax.x, 1e-3f) << "the content is drawn up to the window's edge";
    // A glyph cut at the edge keeps the part of its texture that is left.
    const float solidU = font_.solidUv().x;
    float widestU = 0.0f;
    for (const auto& v : vs) {
        if (v.position[0] >= windowMax.x - 1e-3f && v.uv[0] != solidU) widestU = std::max(widestU, v.uv[0]);
    }
    EXPECT_GT(widestU, 0.0f) << "no glyph reaches the cut";
}

// Triangles' area, by the sign-free shoelace of each.
float area(const std::vector<backends::UiVertex>& vs) {
    float sum = 0.0f;
    // Every three vertices form one triangle with none shared, hence the step of 3.
    for (std::size_t i = 0; i + 2 < vs.size(); i += 3) {
        const Vec2 a{vs[i].position[0], vs[i].position[1]}, b{vs[i + 1].position[0], vs[i + 1].position[1]},
            c{vs[i + 2].position[0], vs[i + 2].position[1]};
        // Half the absolute cross product of two sides, so winding does not matter: (0,0), (4,0),
        // (0,3) gives 6. Overlapping triangles are counted twice and gaps not at all, and either
        // one shifts the sum.
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return sum;
}

TEST_F(UiPainterTest, ShapesAreCoveredOnceByTheirTriangles) {
    auto& image = element_->addComponent<engine::Image>();
    const float r = 25.0f;  // a quarter of the 400 × 100 rect's short side
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        const char* sprite;
        float expected;  // the outline polygon's area
    };
    // Rounded: the four corner squares take 2500 from 40000, and 24 slices of 15 degrees give back
    // about 1941, leaving about 39441. Circle: 48 slices of an ellipse with radii 200 and 50 give
    // about 31326. The true ellipse has about 31416, so the tolerance of 1 also pins the number of
    // segments.
    const Case cases[] = {
        {"", 400.0f * 100.0f},
        // Four corners of six segments each instead of quarter circles.
        {"rounded", 400.0f * 100.0f - 4.0f * r * r + 4.0f * 6.0f * 0.5f * r * r * std::sin(pi / 12.0f)},
        {"circle", 48.0f * 0.5f * 200.0f * 50.0f * std::sin(2.0f * pi / 48.0f)},
    };
    for (const Case& c : cases) {
        image.sprite = c.sprite;
        EXPECT_NEAR(area(paint()), c.expected, 1.0f) << c.sprite;
    }
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string_view bytes;
        std::u32string expected;
    };
    // A broken sequence must not swallow the byte that broke it. In E2 28 A1 the lead byte wants a
    // continuation, but 28 is a plain parenthesis: the result is a replacement, the parenthesis,
    // and another replacement for the stray A1.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x8F\x8D", U"\U0001F3CD"},
        {"\xC3", U"\uFFFD"},    // cut short
        {"\x80x", U"\uFFFDx"},  // a lone continuation byte
        {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},
        {"\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        std::u32string out;
        // The loop has no increment of its own: nextCodepoint() moves i forward and must consume
        // at least one byte even on bad input, or the loop would never end.
        for (std::size_t i = 0; i < c.bytes.size();) out.push_back(backends::nextCodepoint(c.bytes, i));
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
