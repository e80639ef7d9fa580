#pragma once
// The retained user interface: widgets with the state the game reads and
// writes. Layout is in canvas units (1280×720 reference, scaled to the screen);
// y grows upwards from the bottom-left corner, as the anchors do.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/component.hpp"
#include "platform/core/event.hpp"

namespace engine {

// The canvas every layout is made for; the UI system scales it to the screen.
inline constexpr Vec2 kReferenceResolution{1280.0f, 720.0f};

struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A pointer event in canvas units.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0.0f};
    Vec2 pressPosition{0.0f};
    Vec2 delta{0.0f};
};

// Root of a UI tree; its rect is the whole reference resolution.
class Canvas final : public Component {
public:
    Vec2 referenceResolution = kReferenceResolution;
    int sortOrder = 0;  // higher draws on top and receives pointers first
    std::string_view className() const override { return "Canvas"; }
};

// Placement of a UI element inside its parent's rect.
class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // The element's rect in canvas units: the anchors pick fractions of the
    // parent's rect (the whole canvas for a Canvas object or one without a
    // RectTransform above it), sizeDelta grows that, and the pivot lands
    // anchoredPosition away from the same fraction of the anchor rect.
    Rect rect() const;
    // The rect this element is laid out in.
    Rect parentRect() const;
    std::string_view className() const override { return "RectTransform"; }
};

// Anything drawn on the canvas.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;  // takes part in pointer hit tests
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image final : public Graphic {
public:
    std::string sprite;  // a named built-in shape ("rounded", "circle", "pedal", ...); empty is a plain rect
    FillMethod fillMethod = FillMethod::None;
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float f) { fillAmount_ = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }
    std::string_view className() const override { return "Image"; }

private:
    float fillAmount_ = 1.0f;
};

enum class TextAlign { Left, Center, Right };

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }
    const std::string& text() const { return text_; }
    void setText(std::string_view t) {
        if (t != text_) text_.assign(t.data(), t.size());  // keeps the buffer: no allocation when it fits
    }
    float fontSize = 28.0f;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    std::string_view className() const override { return "Text"; }

private:
    std::string text_;
};

// Marks a component that takes drags on its object (onBeginDrag / onDrag /
// onEndDrag): a drag that starts on the object or a child goes to the nearest
// such object above the pressed one. ScrollRect and Slider count without it.
class DragHandler {
public:
    virtual ~DragHandler() = default;
};

// A clickable element; its command goes to the target component's onCommand.
class Button final : public Component {
public:
    std::string command;
    Ref<Component> target;
    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    // Where the keyboard focus goes first when this button's panel comes up.
    bool defaultFocus = false;
    bool pressed() const { return pressed_; }

    // Sends the command as a click would (the script driver and key bindings use it).
    void click();

    void onPointerDown(const PointerEvent&) override { pressed_ = interactable; }
    void onPointerUp(const PointerEvent&) override { pressed_ = false; }
    void onPointerClick(const PointerEvent&) override;
    // Hidden while held: no release will come, so it must not stay drawn pressed.
    void onDisable() override { pressed_ = false; }
    std::string_view className() const override { return "Button"; }

private:
    bool pressed_ = false;
};

// A value in a range, set by pressing or dragging along the slider's width.
class Slider final : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    float value() const { return constrained(value_); }
    // Clamped to the range (and rounded when whole numbers).
    void setValue(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // Raised with the new value whenever it changes.
    Event<float> valueChanged;

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    std::string_view className() const override { return "Slider"; }

private:
    void setFromPointer(Vec2 p);
    float constrained(float v) const;
    float value_ = 0.0f;
};

// A scroll view over a content rect larger than its own: normalized position
// per axis (0 … 1), with inertia after a drag and an elastic pull back past the ends.
class ScrollRect final : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the visible window; none means this object's own rect
    bool horizontal = true;
    bool vertical = false;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float elasticity = 0.1f;          // seconds to spring back past an end; 0 clamps at the ends
    Vec2 velocity{0.0f};

    // 0 shows the left / bottom end of the content, 1 the right / top end.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y);
    bool dragging() const { return dragging_; }
    // The visible window in canvas units (none without a RectTransform).
    std::optional<Rect> viewRect() const;

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void lateUpdate() override;
    void onDisable() override;
    std::string_view className() const override { return "ScrollRect"; }

private:
    Rect contentBounds(const Rect& view) const;
    Vec2 calculateOffset(const Rect& view, Vec2 delta) const;
    void setContentPosition(Vec2 position);
    void setAxis(int axis, float value);

    bool dragging_ = false;
    Vec2 dragStartContent_{0.0f};
    Vec2 dragStartPointer_{0.0f};
    Vec2 previousContent_{0.0f};
};

}  // namespace engine
