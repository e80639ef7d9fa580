#pragma once
// The retained user interface: widgets with the state the game reads and
// writes. Layout is in canvas units (1280×720 reference, scaled to the screen);
// y grows upwards from the bottom-left corner, as the anchors do.

#include <string>
#include <string_view>

#include "platform/core/component.hpp"

namespace engine {

struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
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
    Vec2 referenceResolution{1280.0f, 720.0f};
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

    // The element's rect in canvas units.
    Rect rect() const;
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

// A clickable element; its command goes to the target component's onCommand.
class Button final : public Component {
public:
    std::string command;
    Ref<Component> target;
    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    bool pressed() const { return pressed_; }

    // Sends the command as a click would (the script driver and key bindings use it).
    void click();

    void onPointerDown(const PointerEvent&) override { pressed_ = true; }
    void onPointerUp(const PointerEvent&) override { pressed_ = false; }
    void onPointerClick(const PointerEvent&) override;
    std::string_view className() const override { return "Button"; }

private:
    bool pressed_ = false;
};

class Slider final : public Component {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    float value() const { return value_; }
    // Clamped to the range (and rounded when whole numbers).
    void setValue(float v);
    float normalizedValue() const;

    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    std::string_view className() const override { return "Slider"; }

private:
    void setFromPointer(Vec2 p);
    float value_ = 0.0f;
};

// A scroll view over a content rect larger than its own: normalized position
// per axis (0 … 1), with inertia after a drag and an elastic pull back past the ends.
class ScrollRect final : public Component {
public:
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = false;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second
    float elasticity = 0.1f;          // seconds to spring back past an end
    Vec2 velocity{0.0f};

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y);
    bool dragging() const { return dragging_; }

    void onBeginDrag(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;
    void lateUpdate() override;
    std::string_view className() const override { return "ScrollRect"; }

private:
    bool dragging_ = false;
    Vec2 dragStartContent_{0.0f};
    Vec2 dragStartPointer_{0.0f};
    Vec2 previousContent_{0.0f};
};

}  // namespace engine
