// The UI painter's geometry, without a display: fills, wrapping, clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "backends/gl/ui_font.hpp"
#include "backends/gl/ui_painter.hpp"
#include "platform/ui/ui_components.hpp"
#include "testing/engine_fixture.hpp"

namespace {

using engine::Vec2;

struct Extent {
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
        rect_->anchorMin = rect_->anchorMax = {0.0f, 0.0f};
        rect_->pivot = {0.0f, 0.0f};
        rect_->anchoredPosition = {100.0f, 100.0f};
        rect_->sizeDelta = {400.0f, 100.0f};
    }
    // Canvas units straight to pixels of a 1280×720 screen.
    const std::vector<backends::UiVertex>& paint() {
        painter_.paint(scene(), [](Vec2 c) { return Vec2{c.x, 720.0f - c.y}; });
        return painter_.vertices();
    }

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
    EXPECT_GE(wrapped.min.x, 100.0f - 2.0f);
    EXPECT_LE(wrapped.max.x, 500.0f + 2.0f);
    text.setText("Supercalifragilisticexpialidociously");  // one word wider than the rect stays whole
    EXPECT_LT(extent(paint()).max.y - extent(paint()).min.y, 40.0f);
}

TEST_F(UiPainterTest, InsideAScrollViewEverythingCarriesItsWindowAsClip) {
    auto& scroll = element_->addComponent<engine::ScrollRect>();
    engine::GameObject& content = make("Content", element_);
    auto& contentRect = content.addComponent<engine::RectTransform>();
    contentRect.sizeDelta = {1200.0f, 100.0f};
    scroll.content = &contentRect;
    content.addComponent<engine::Image>();
    const auto& vs = paint();
    ASSERT_FALSE(vs.empty());
    const std::optional<engine::Rect> view = scroll.viewRect();
    ASSERT_TRUE(view.has_value());
    for (const auto& v : vs) {
        EXPECT_FLOAT_EQ(v.clip[0], view->min.x);
        EXPECT_FLOAT_EQ(v.clip[2], view->max.x);
        EXPECT_FLOAT_EQ(v.clip[1], 720.0f - view->max.y);
        EXPECT_FLOAT_EQ(v.clip[3], 720.0f - view->min.y);
    }
}

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string_view bytes;
        std::u32string expected;
    };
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
        for (std::size_t i = 0; i < c.bytes.size();) out.push_back(backends::nextCodepoint(c.bytes, i));
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
