#pragma once
// Buttons without a pointer: a visible focus that keys and a gamepad move between
// the buttons a player could press now. The arrows (and a pad's d-pad and stick)
// step to the nearest button that way, Tab and Shift+Tab go through them in reading
// order, Return, Space and a pad's A press the focused one. A button can be pressed
// now when it is active and interactable and nothing covers its centre (the pointer
// would reach it), so a modal panel keeps the focus inside it. The focus shows at
// the first of those keys, and hides again when a pointer is pressed.

#include <string_view>
#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/ui_components.hpp"

namespace engine {

class ButtonFocus final : public Behaviour<ButtonFocus> {
public:
    // Laid over the focused button (the margin wider on each side) while the focus shows.
    Ref<RectTransform> ring;
    float margin = 8.0f;

    // After the scene's own updates, so a panel switched this frame is already there.
    void lateUpdate() override;

    Button* focused() const { return focused_.get(); }
    bool showing() const { return showing_; }

    // The buttons the focus can go to now, in drawing order.
    std::vector<Button*> candidates() const;

    std::string_view className() const override { return "ButtonFocus"; }

private:
    bool reachable(const Button& button) const;
    void focus(Button* button);
    Button* preferred(const std::vector<Button*>& buttons) const;
    Button* step(const std::vector<Button*>& buttons, Vec2 direction) const;
    Button* next(std::vector<Button*> buttons, bool backwards) const;
    void keepFocusReachable();
    void placeRing();

    Ref<Button> focused_;
    bool showing_ = false;
};

}  // namespace engine
