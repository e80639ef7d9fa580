/*
 * Checks that sliders keep their value in range and follow the pointer, and that scroll views turn
 * drags, inertia and direct setting into a content position. Scroll tests read one state from two
 * sides: the content's anchored position and the normalized position derived from it. Drags move a
 * held pointer one step per frame, and frames run after the release let coasting or spring-back
 * play out.
 */
#include <cmath>
#include <limits>

#include "ui_fixture.hpp"

namespace ui_test {
namespace {

using engine::GameObject;
using engine::ScrollRect;
using engine::UiRect;

struct SliderCase {
    float minValue, maxValue;
    bool wholeNumbers;
    float set;
    float expected;
};

// With whole numbers the value is rounded and still kept in range: 45.6 becomes 46, and 10.4 in 0
// … 10 becomes 10.
const SliderCase kSliderCases[] = {
    {0, 100, false, 45.9f, 45.9f},
    {0, 100, false, -5, 0},
    {0, 100, false, 150, 100},
    {0, 100, true, 45.6f, 46},
    {0, 10, true, 10.4f, 10},
    {0.5f, 10.5f, true, 0.6f, 1},  // rounding never leaves the range
    {0, 100, false, std::numeric_limits<float>::infinity(), 100},
    {20, 10, false, 5, 10},  // a reversed range still bounds the value
};

TEST_F(UiTest, SliderKeepsItsValueInRange) {
    GameObject& c = canvas();
    for (const SliderCase& k : kSliderCases) {
        engine::Slider& s = engine::uiSlider(scene(), &c, "Slider", UiRect::fill(), k.minValue, k.maxValue, 0);
        s.wholeNumbers = k.wholeNumbers;
        s.setValue(k.set);
        EXPECT_FLOAT_EQ(s.value(), k.expected) << k.minValue << ".." << k.maxValue << " set " << k.set;
    }
    engine::Slider& s = engine::uiSlider(scene(), &c, "Slider", UiRect::fill(), 0, 100, 30);
    s.setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s.value(), 30) << "NaN keeps the last value";
    // No setValue follows, so value() has to apply the new bound itself: the kept 30 reads as 50.
    s.minValue = 50;  // the range moved: the value follows it
    EXPECT_FLOAT_EQ(s.value(), 50);
}

TEST_F(UiTest, SliderFollowsThePointerAlongItsWidth) {
    GameObject& c = canvas();
    // 100 … 500 across, 0 … 100 in value.
    engine::Slider& s = engine::uiSlider(scene(), &c, "Density", UiRect::at({0, 0}, {100, 100}, {400, 40}), 0, 100, 0);
    int changes = 0;
    s.valueChanged.subscribe([&](const void*, const float&) { ++changes; });

    // The press alone sets the value: (200 - 100) / 400 of the range is 25.
    down({200, 120});
    EXPECT_FLOAT_EQ(s.value(), 25);
    dragBy({200, 120}, {700, 0}, 3);  // past the right end
    EXPECT_FLOAT_EQ(s.value(), 100);
    dragBy({900, 120}, {-900, 0}, 3);  // past the left end
    EXPECT_FLOAT_EQ(s.value(), 0);
    up({0, 120});
    // The press gives 25. The first drag passes x 433, 667 and 900, giving 83.3, 100 and no
    // change. The second passes 600, 300 and 0, giving no change, 50 and 0. That makes five.
    EXPECT_EQ(changes, 5) << "raised on changes only, not while held at an end";

    s.interactable = false;
    // Would set 75 if the slider still took pointers.
    tap({400, 120});
    EXPECT_FLOAT_EQ(s.value(), 0);
}

// A 1000 × 300 window at the bottom-left over a 2000 × 300 row (or 1000 × 1200 column).
class ScrollTest : public UiTest {
public:
    // Each call makes a new canvas at the same place, so a test that calls it repeatedly hides the
    // previous list first. The row has 1000 units to scroll and the column 900, which turns
    // distances into normalized positions.
    ScrollRect& list(bool horizontal = true) {
        GameObject& c = canvas();
        ScrollRect& s = engine::uiScrollView(scene(), &c, "Levels", UiRect::at({0, 0}, {0, 0}, {1000, 300}),
                                             horizontal ? Vec2{2000, 300} : Vec2{1000, 1200}, horizontal, !horizontal);
        frames(1);
        return s;
    }
    const Vec2 grab{800, 150};
};

TEST_F(ScrollTest, DragMovesTheNormalizedPositionAndInertiaCarriesOn) {
    ScrollRect& s = list();
    EXPECT_FLOAT_EQ(s.horizontalNormalizedPosition(), 0);

    down(grab);
    // 300 of the 1000 scrollable units, hence 0.3 below.
    dragBy(grab, {-300, 0}, 10);
    EXPECT_TRUE(s.dragging());
    EXPECT_NEAR(s.horizontalNormalizedPosition(), 0.3f, 1e-4f) << "content follows the finger from the press";
    EXPECT_FLOAT_EQ(s.verticalNormalizedPosition(), 0) << "the fixed axis does not move";

    // Menus scroll while the game is paused.
    engine().time().setTimeScale(0.0f);
    up(grab + Vec2{-300, 0});
    // Content moving left has a negative x velocity, kept from the drag after the release.
    EXPECT_LT(s.velocity.x, -100.0f);
    frames(5);
    const float coasting = s.horizontalNormalizedPosition();
    // More than 10 units beyond the release point, although the time scale is zero.
    EXPECT_GT(coasting, 0.31f);
    seconds(5);
    // Compared exactly: the velocity must end at zero, not just become small.
    EXPECT_EQ(s.velocity, Vec2{0.0f}) << "deceleration brings it to rest";
    EXPECT_GT(s.horizontalNormalizedPosition(), coasting);
    EXPECT_LE(s.horizontalNormalizedPosition(), 1.0f + 1e-4f);
}

TEST_F(ScrollTest, WithoutInertiaTheListStopsWhereReleased) {
    ScrollRect& s = list();
    s.inertia = false;
    down(grab);
    dragBy(grab, {-300, 0}, 10);
    up(grab + Vec2{-300, 0});
    seconds(1);
    EXPECT_NEAR(s.horizontalNormalizedPosition(), 0.3f, 1e-4f);
}

TEST_F(ScrollTest, PastTheEndsElasticitySpringsBackAndZeroClamps) {
    for (const float elasticity : {0.0f, 0.1f}) {
        SCOPED_TRACE(elasticity);
        ScrollRect& s = list();
        s.elasticity = elasticity;
        const Vec2 start = s.content->anchoredPosition;
        down(grab);
        // Following the finger one to one would give -250 / 1000 = -0.25, so the elastic list must
        // stay above that.
        dragBy(grab, {250, 0}, 5);  // pulls the start of the row into the window
        if (elasticity == 0.0f) {
            // With zero elasticity the limit holds during the drag too, not just after the
            // release.
            EXPECT_FLOAT_EQ(s.horizontalNormalizedPosition(), 0);
            EXPECT_EQ(s.content->anchoredPosition, start);
        } else {
            EXPECT_LT(s.horizontalNormalizedPosition(), -0.05f);
            EXPECT_GT(s.horizontalNormalizedPosition(), -0.25f) << "pulled less than the finger moved";
        }
        up(grab + Vec2{250, 0});
        seconds(1);
        EXPECT_NEAR(s.horizontalNormalizedPosition(), 0, 1e-3f);
        EXPECT_EQ(s.velocity, Vec2{0.0f});

        // Past the far end. Zero elasticity must clamp at once, while the elastic list only has to
        // be back at 1 after a second.
        s.setHorizontalNormalizedPosition(1.5f);
        if (elasticity == 0.0f) {
            EXPECT_FLOAT_EQ(s.horizontalNormalizedPosition(), 1);
        }
        seconds(1);
        EXPECT_NEAR(s.horizontalNormalizedPosition(), 1, 1e-3f);
        // The next pass puts its list in the same place, so this one must stop taking pointers.
        s.gameObject().setActive(false);
    }
}

struct PositionCase {
    bool horizontal;
    float normalized;
    // Expected content offset: x is -1000 times the position for the row, y is 900 times (1 -
    // position) for the column. At 0.25 the column gives 900 × 0.75 = 675.
    Vec2 anchoredPosition;
};

// The row starts at its left end (0); the column starts at its top end (1).
const PositionCase kPositionCases[] = {
    {true, 0.0f, {0, 0}},     {true, 0.5f, {-500, 0}}, {true, 1.0f, {-1000, 0}},
    {false, 1.0f, {0, 0}},    {false, 0.0f, {0, 900}}, {false, 0.25f, {0, 675}},
};

TEST_F(ScrollTest, SetNormalizedPositionMovesTheContent) {
    for (const PositionCase& k : kPositionCases) {
        ScrollRect& s = list(k.horizontal);
        if (k.horizontal) {
            s.setHorizontalNormalizedPosition(k.normalized);
            EXPECT_NEAR(s.horizontalNormalizedPosition(), k.normalized, 1e-5f);
        } else {
            EXPECT_FLOAT_EQ(s.verticalNormalizedPosition(), 1);
            s.setVerticalNormalizedPosition(k.normalized);
            EXPECT_NEAR(s.verticalNormalizedPosition(), k.normalized, 1e-5f);
        }
        EXPECT_NEAR(s.content->anchoredPosition.x, k.anchoredPosition.x, 1e-3f);
        EXPECT_NEAR(s.content->anchoredPosition.y, k.anchoredPosition.y, 1e-3f);
        // Frames must not move content that was set within its range.
        frames(3);
        EXPECT_NEAR(s.content->anchoredPosition.x, k.anchoredPosition.x, 1e-3f) << "in range: it stays";
        s.gameObject().setActive(false);
    }
}

TEST_F(ScrollTest, DraggingAListOfButtonsScrollsWithoutClicking) {
    ScrollRect& s = list();
    // Spans x 700 … 900 at scroll position 0, with onButton at its middle.
    button(&s.content->gameObject(), "level3", UiRect::at({0, 1}, {700, 0}, {200, 300}));
    const Vec2 onButton{800, 150};

    down(onButton);
    dragBy(onButton, {-200, 0}, 5);
    // The button has moved 200 units along with the finger and is still under it, so only the drag
    // can be what prevents the click.
    up(onButton + Vec2{-200, 0});
    EXPECT_TRUE(log.empty());
    EXPECT_GT(s.horizontalNormalizedPosition(), 0.19f);

    // Without this the button would sit at x 500 … 700 and the tap at 800 would miss it. The
    // velocity is cleared because the release may have left the list coasting.
    s.setHorizontalNormalizedPosition(0);
    s.velocity = Vec2{0.0f};
    tap(onButton);
    EXPECT_EQ(log, (Strings{"sink:level3"}));
}

}  // namespace
}  // namespace ui_test
