// Buttons by keys: the focus shows at the first key, steps by arrows and Tab to
// the buttons a pointer could reach, presses with Return, and stays in a modal.

#include <string>
#include <vector>

#include "platform/input/input.hpp"
#include "platform/ui/button_focus.hpp"
#include "ui_fixture.hpp"

namespace {

using engine::UiRect;
using ui_test::UiTest;

class ButtonFocusTest : public UiTest {
protected:
    ButtonFocusTest() : input(engine().addSystem<engine::Input>()) {
        engine::GameObject& c = canvas();
        // A 3 × 2 grid: top row a b c, bottom row d e f (e is the panel's first).
        const char* names[] = {"a", "b", "c", "d", "e", "f"};
        for (int i = 0; i < 6; ++i) {
            const float x = 300.0f + 300.0f * static_cast<float>(i % 3);
            const float y = i < 3 ? 500.0f : 200.0f;
            buttons.push_back(&button(&c, names[i], UiRect::at({0.0f, 0.0f}, {x, y}, {160.0f, 100.0f})));
        }
        buttons[4]->defaultFocus = true;
        engine::GameObject& top = canvas(10);
        ring = &engine::uiPanel(scene(), &top, "ring", UiRect::fill());
        focus = &top.addComponent<engine::ButtonFocus>();
        focus->ring = ring->getComponent<engine::RectTransform>();
        frames(1);
    }

    void key(const char* name, bool shift = false) {
        if (shift) input.keyDown("left shift");
        input.keyDown(name);
        frames(1);
        input.keyUp(name);
        if (shift) input.keyUp("left shift");
        frames(1);
    }
    std::string focused() const { return focus->focused() ? focus->focused()->command : "none"; }

    engine::Input& input;
    std::vector<engine::Button*> buttons;
    engine::GameObject* ring = nullptr;
    engine::ButtonFocus* focus = nullptr;
};

TEST_F(ButtonFocusTest, TheFirstKeyShowsTheFocusThenArrowsAndTabMoveItAndReturnPresses) {
    EXPECT_FALSE(ring->activeSelf());
    key("return");
    EXPECT_TRUE(focus->showing());
    EXPECT_TRUE(ring->activeSelf());
    EXPECT_EQ(focused(), "e");
    EXPECT_TRUE(log.empty()) << "the first key only shows the focus";
    // The ring lies around the button.
    const engine::Rect r = ring->getComponent<engine::RectTransform>()->rect();
    const engine::Rect b = buttons[4]->gameObject().getComponent<engine::RectTransform>()->rect();
    EXPECT_FLOAT_EQ(r.min.x, b.min.x - focus->margin);
    EXPECT_FLOAT_EQ(r.max.y, b.max.y + focus->margin);

    struct Step {
        const char* key;
        bool shift;
        const char* to;
    };
    const std::vector<Step> steps{
        {"up", false, "b"},    {"left", false, "a"}, {"left", false, "a"},  // nothing further left
        {"down", false, "d"},  {"right", false, "e"}, {"pad right", false, "f"},
        {"tab", false, "a"},   // reading order wraps from the last to the first
        {"tab", true, "f"},    {"tab", true, "e"},    {"pad stick up", false, "b"},
    };
    for (const Step& s : steps) {
        key(s.key, s.shift);
        EXPECT_EQ(focused(), s.to) << s.key;
    }
    key("return");
    key("space");
    key("pad a");
    EXPECT_EQ(log, (std::vector<std::string>{"sink:b", "sink:b", "sink:b"}));
}

TEST_F(ButtonFocusTest, AModalKeepsTheFocusAndItsEndGivesItBack) {
    buttons[1]->interactable = false;
    key("tab");
    key("up");
    EXPECT_EQ(focused(), "a") << "a disabled button is passed over";

    // A modal: a dimmer over the whole screen with one button on it.
    engine::GameObject& dim = engine::uiPanel(scene(), &canvas(5), "dim", UiRect::fill(), engine::Color::black());
    button(&dim, "ok", UiRect::at({0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 100.0f}));
    frames(1);
    EXPECT_EQ(focused(), "ok");
    for (const char* k : {"left", "down", "tab"}) {
        key(k);
        EXPECT_EQ(focused(), "ok") << k;
    }
    dim.setActive(false);
    frames(1);
    EXPECT_EQ(focused(), "e");

    // A pointer press hides the focus; the next key shows it where it was.
    input.pointer(7, engine::PointerPhase::Down, ui.toScreen({10.0f, 10.0f}));
    input.pointer(7, engine::PointerPhase::Up, ui.toScreen({10.0f, 10.0f}));
    frames(1);
    EXPECT_FALSE(focus->showing());
    EXPECT_FALSE(ring->activeSelf());
    key("right");
    EXPECT_TRUE(focus->showing());
    EXPECT_EQ(focused(), "e");
}

}  // namespace
