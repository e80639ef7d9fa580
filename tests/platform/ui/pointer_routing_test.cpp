/*
 * Checks which object hears a press, release, click or drag when buttons, panels and canvases
 * overlap. Tests lay out objects in canvas units and send pointer events through the fixture,
 * which turns them into screen points and dispatches them to the UI system at once. Buttons send
 * their name as a command to a shared sink and recorders note their events, so one log shows what
 * was routed, to whom and in which order. The last test uses the input service instead, where
 * events wait for a frame.
 */
#include <cctype>
#include <string>

#include "ui_fixture.hpp"

namespace ui_test {
namespace {

using engine::GameObject;
using engine::UiRect;

// Centred on the 1280 × 720 reference canvas, this covers x 540 … 740 and y 310 … 410, so kCentre
// lies inside it.
const UiRect kMiddle = UiRect::at({0.5f, 0.5f}, {0, 0}, {200, 100});
const Vec2 kCentre{640, 360};

struct TopmostCase {
    const char* name;
    // Builds buttons whose command is their name, all covering the centre.
    void (*build)(UiTest&);
    // The whole log after one tap, so a second button hearing the same click fails the case too.
    // Empty means that no command was sent.
    Strings expected;
};

const TopmostCase kTopmostCases[] = {
    {"later sibling is on top",
     [](UiTest& t) {
         GameObject& c = t.canvas();
         t.button(&c, "under", kMiddle);
         t.button(&c, "over", kMiddle);
     },
     {"sink:over"}},
    {"child is over its parent",
     [](UiTest& t) {
         GameObject& c = t.canvas();
         GameObject& parent = t.button(&c, "parent", kMiddle).gameObject();
         // Fills the parent button, so both cover the centre and only their depth in the tree
         // tells them apart.
         t.button(&parent, "child", UiRect::fill());
     },
     {"sink:child"}},
    {"higher sort order wins over a later canvas",
     [](UiTest& t) {
         // The higher canvas is created first, so going by creation order alone would pick "low".
         GameObject& top = t.canvas(5);
         t.button(&top, "top", kMiddle);
         GameObject& low = t.canvas(0);
         t.button(&low, "low", kMiddle);
     },
     {"sink:top"}},
    {"inactive button lets the one beneath take it",
     [](UiTest& t) {
         GameObject& c = t.canvas();
         t.button(&c, "under", kMiddle);
         t.button(&c, "over", kMiddle).gameObject().setActive(false);
     },
     {"sink:under"}},
    {"button under an inactive panel is not there",
     [](UiTest& t) {
         GameObject& c = t.canvas();
         t.button(&c, "under", kMiddle);
         GameObject& panel = engine::uiPanel(t.scene(), &c, "Panel", UiRect::fill());
         t.button(&panel, "over", kMiddle);
         // The button's own active flag is left alone; it has to drop out because its parent is
         // inactive.
         panel.setActive(false);
     },
     {"sink:under"}},
    {"disabled canvas takes nothing",
     [](UiTest& t) {
         GameObject& low = t.canvas(0);
         t.button(&low, "low", kMiddle);
         GameObject& top = t.canvas(5);
         t.button(&top, "top", kMiddle);
         // The canvas object stays active and keeps the higher sort order, so disabling the
         // component alone must take its button out of routing.
         top.getComponent<engine::Canvas>()->setEnabled(false);
     },
     {"sink:low"}},
    {"non-interactable button swallows the click",
     [](UiTest& t) {
         GameObject& c = t.canvas();
         t.button(&c, "under", kMiddle);
         // Still hit as the topmost button: the click ends here without a command instead of
         // falling through to "under".
         t.button(&c, "over", kMiddle).interactable = false;
     },
     {}},
    {"button away from the pointer gets nothing",
     [](UiTest& t) {
         GameObject& c = t.canvas();
         t.button(&c, "aside", UiRect::at({0, 0}, {0, 0}, {100, 100}));
     },
     {}},
};

class TopmostButton : public UiTest, public ::testing::WithParamInterface<TopmostCase> {};

TEST_P(TopmostButton, ClickReachesTheTopmostActiveButtonWithItsCommand) {
    GetParam().build(*this);
    frames(1);
    tap(kCentre);
    EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TopmostButton, ::testing::ValuesIn(kTopmostCases),
                         [](const ::testing::TestParamInfo<TopmostCase>& param) {
                             // Test names may hold only letters, digits and underscores, so "child
                             // is over its parent" becomes child_is_over_its_parent. Case names
                             // must still differ after this replacement.
                             std::string n = param.param.name;
                             for (char& ch : n) {
                                 // isalnum is undefined for negative values other than EOF, which
                                 // a plain char can hold, hence the cast.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return n;
                         });

// The buttons span x 390 … 590 and 690 … 890, both y 310 … 410, so the 60, 20 move to (550, 380)
// stays on the left one.
TEST_F(UiTest, ClickNeedsPressAndReleaseOverTheSameButton) {
    GameObject& c = canvas();
    button(&c, "left", UiRect::at({0.5f, 0.5f}, {-150, 0}, {200, 100}));
    button(&c, "right", UiRect::at({0.5f, 0.5f}, {150, 0}, {200, 100}));
    const Vec2 left{490, 360};
    const Vec2 right{790, 360};

    down(left);
    move(left + Vec2{60, 20});  // still on the button
    up(left + Vec2{60, 20});
    EXPECT_EQ(log, (Strings{"sink:left"}));

    log.clear();
    down(left);
    up(right);  // released over another button
    down(left);
    up({640, 700});  // released off every button
    EXPECT_TRUE(log.empty());
    // A release that makes no click must still end its press.
    EXPECT_EQ(ui.pressCount(), 0u);
}

TEST_F(UiTest, ButtonClickNeedsInteractableAndLiveTarget) {
    GameObject& c = canvas();
    engine::Button& b = button(&c, "go", kMiddle);
    b.interactable = false;
    // click() reaches the button without a pointer, so interactable has to hold there as well as
    // in routing.
    b.click();
    EXPECT_FALSE(b.pressed());
    down(kCentre);
    EXPECT_FALSE(b.pressed()) << "a disabled button does not look pressed";
    up(kCentre);
    EXPECT_TRUE(log.empty());

    b.interactable = true;
    b.click();
    EXPECT_EQ(log, (Strings{"sink:go"}));

    // The fixture keeps its pointer to the sink after this, so no further button may be made in
    // this test.
    scene().destroy(sink());
    frames(1);
    b.click();  // the target is gone: nothing, and no crash
    tap(kCentre);
    EXPECT_EQ(log.size(), 1u);

    down(kCentre);
    EXPECT_TRUE(b.pressed());
    // No release has been sent yet, so deactivating must clear the pressed look by itself.
    b.gameObject().setActive(false);  // hidden while held
    EXPECT_FALSE(b.pressed());
}

// The background covers the whole canvas behind the pedal, so an event that leaked past the pedal
// would show up in the log.
TEST_F(UiTest, PressAndReleaseReachPlainComponentsOnThePressedObjectOnly) {
    GameObject& c = canvas();
    GameObject& background = engine::uiPanel(scene(), &c, "Background", UiRect::fill(), engine::Color::black());
    background.addComponent<Recorder>(log, "background");
    GameObject& throttle =
        engine::uiImage(scene(), &c, "Throttle", UiRect::at({1, 0}, {-20, 20}, {150, 150}), engine::Color::white())
            .gameObject();
    Recorder& pedal = throttle.addComponent<Recorder>(log, "throttle");
    // The pedal spans x 1110 … 1260 and y 20 … 170. The slide below ends at (780, 300), over the
    // background.
    const Vec2 onPedal{1180, 100};

    down(onPedal);
    move(onPedal + Vec2{-400, 200});  // slides off: no drag handler, still held
    frames(3);
    EXPECT_EQ(log, (Strings{"throttle.down"}));
    up(onPedal + Vec2{-400, 200});
    EXPECT_EQ(log, (Strings{"throttle.down", "throttle.up"})) << "release goes to the pressed object, no click off it";
    EXPECT_EQ(pedal.drags, 0);

    // A disabled component on the pressed object hears nothing.
    log.clear();
    pedal.setEnabled(false);
    // The background must stay silent too: a press on a disabled component is not handed to the
    // object behind it.
    tap(onPedal);
    EXPECT_TRUE(log.empty());
}

TEST_F(UiTest, PointersArePressedAndReleasedIndependently) {
    GameObject& c = canvas();
    GameObject& throttle =
        engine::uiImage(scene(), &c, "Throttle", UiRect::at({1, 0}, {0, 0}, {200, 200}), engine::Color::white())
            .gameObject();
    throttle.addComponent<Recorder>(log, "throttle");
    GameObject& brake =
        engine::uiImage(scene(), &c, "Brake", UiRect::at({0, 0}, {0, 0}, {200, 200}), engine::Color::white())
            .gameObject();
    brake.addComponent<Recorder>(log, "brake");

    down({1180, 100}, 1);
    down({100, 100}, 2);
    up({100, 100}, 2);
    EXPECT_EQ(log, (Strings{"throttle.down", "brake.down", "brake.up", "brake.click"}));
    // Finger 1 still holds the throttle; finger 2's release must not touch that press.
    EXPECT_EQ(ui.pressCount(), 1u);

    // A second down for a finger whose release was lost ends the first press.
    log.clear();
    // Finger 1 is still down on the throttle. That press is closed with an up but no click before
    // the new one begins.
    down({100, 100}, 1);
    EXPECT_EQ(log, (Strings{"throttle.up", "brake.down"}));
    up({5000, 5000}, 7);  // unknown finger: harmless
    up({100, 100}, 1);
    EXPECT_EQ(log.back(), "brake.click");
}

TEST_F(UiTest, FindButtonGivesTheTopmostActiveButtonForACommand) {
    GameObject& low = canvas(0);
    engine::Button& lowPlay = button(&low, "play", kMiddle);
    GameObject& pause = canvas(3);
    engine::Button& pausePlay = button(&pause, "play", kMiddle);
    button(&low, "garage", UiRect::at({0, 0}, {0, 0}, {10, 10}));

    EXPECT_EQ(ui.findButton("play"), &pausePlay);
    // With the upper canvas hidden, the search must fall back to the lower button with the same
    // command.
    pause.setActive(false);
    EXPECT_EQ(ui.findButton("play"), &lowPlay);
    EXPECT_EQ(ui.findButton("missing"), nullptr);
    ASSERT_NE(ui.findButton("garage"), nullptr);
    ui.findButton("garage")->click();
    EXPECT_EQ(log, (Strings{"sink:garage"}));
}

TEST_F(UiTest, HitTestSkipsNonTargetsAndClipsToScrollWindows) {
    GameObject& c = canvas();
    engine::Text& label = engine::uiText(scene(), &c, "Label", kMiddle, "hello");
    // hitTest takes canvas units, while dispatch is given screen points.
    EXPECT_EQ(ui.hitTest(kCentre), nullptr) << "texts do not take pointers";
    label.raycastTarget = true;
    EXPECT_EQ(ui.hitTest(kCentre), &label.gameObject());

    // An item scrolled out of its window cannot be hit where it would be.
    engine::ScrollRect& list =
        engine::uiScrollView(scene(), &c, "List", UiRect::at({0, 0}, {0, 0}, {300, 100}), {900, 100}, true, false);
    // Spans x 400 … 500 at scroll position 0, outside the window's 0 … 300.
    GameObject& item = button(&list.content->gameObject(), "item", UiRect::at({0, 1}, {400, 0}, {100, 100})).gameObject();
    EXPECT_EQ(ui.hitTest({450, 50}), nullptr);
    // No item lies here, so the hit falls to the list itself.
    EXPECT_EQ(ui.hitTest({150, 50}), &list.gameObject());
    // The content is 600 units wider than the window, so one third shifts it left by 200.
    list.setHorizontalNormalizedPosition(1.0f / 3.0f);  // item now at 200 … 300
    EXPECT_EQ(ui.hitTest({250, 50}), &item);
}

TEST_F(UiTest, DragGoesToTheNearestDragHandlerAboveAndCancelsTheClick) {
    GameObject& c = canvas();
    GameObject& area = engine::uiPanel(scene(), &c, "SwipeArea", UiRect::fill(), engine::Color::clear());
    area.addComponent<DragRecorder>(log, "area");
    engine::Button& b = button(&area, "spin", kMiddle);

    // The area is a recorder as well, so the empty log below also shows that the press stays with
    // the button and does not climb to its parent.
    down(kCentre);
    move(kCentre + Vec2{3, 0});  // under the threshold: still a press
    EXPECT_TRUE(log.empty());
    // Four steps of 30 units each. The step that begins the drag also counts as a drag, which
    // gives 4 below.
    dragBy(kCentre, {120, 0}, 4);
    up(kCentre + Vec2{120, 0});
    EXPECT_EQ(log, (Strings{"area.begindrag", "area.enddrag"}));
    EXPECT_EQ(area.getComponent<DragRecorder>()->drags, 4);
    EXPECT_FALSE(b.pressed());

    log.clear();
    // The cancelled click belonged to that one press; the next tap works again.
    tap(kCentre);
    EXPECT_EQ(log, (Strings{"sink:spin"}));
}

TEST_F(UiTest, PointerEventsOfTheInputServiceArriveInTheFrame) {
    auto& input = engine().addSystem<engine::Input>();
    // Twice the reference size, so pixel (1280, 720) is canvas (640, 360) and the release at
    // (1300, 700) is (650, 370), still on the button.
    ui.setScreenSize({2560, 1440});
    GameObject& c = canvas();
    button(&c, "pause", kMiddle);

    input.pointer(3, engine::PointerPhase::Down, {1280, 720});  // screen pixels, at the centre
    input.pointer(3, engine::PointerPhase::Up, {1300, 700});
    EXPECT_TRUE(log.empty()) << "queued until the next frame";
    // Press and release both arrive in this single frame, in order, and must still make a click.
    frames(1);
    EXPECT_EQ(log, (Strings{"sink:pause"}));
    frames(1);
    EXPECT_EQ(log.size(), 1u) << "each event is routed once";
}

}  // namespace
}  // namespace ui_test
