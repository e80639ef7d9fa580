/*
 * Assembles menu objects from a scene, a parent and a UiRect. The builders go through element(),
 * which creates the object and places its RectTransform before any drawing or input component is
 * added. UiRect's factories only choose anchors, pivot, offset and size; RectTransform::rect()
 * turns them into an actual rect when asked. Buttons and scroll views nest a second element under
 * the first.
 */
#include "platform/ui/ui_builder.hpp"

#include <string>

namespace engine {
namespace {

GameObject& element(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect) {
    GameObject& o = scene.createObject(std::string(name), parent);
    applyRect(o.addComponent<RectTransform>(), rect);
    return o;
}

}  // namespace

UiRect UiRect::fill(float inset) {
    // The size is added to the span between the anchors, so a negative one shrinks the element. An
    // inset of 10 in a 200 by 100 parent gives 180 by 80, and the centred pivot leaves 10 units on
    // each side.
    return {Vec2{0.0f}, Vec2{1.0f}, Vec2{0.5f}, Vec2{0.0f}, Vec2{-2.0f * inset}};
}

UiRect UiRect::stretch(Vec2 anchorMin, Vec2 anchorMax) {
    return {anchorMin, anchorMax, Vec2{0.5f}, Vec2{0.0f}, Vec2{0.0f}};
}

// In a 1280 by 720 parent, anchor {1,1}, offset {-10,-10} and size {100,40} give a rect from
// {1170,670} to {1270,710}.
UiRect UiRect::at(Vec2 anchor, Vec2 offset, Vec2 size) { return {anchor, anchor, anchor, offset, size}; }

void applyRect(RectTransform& rt, const UiRect& r) {
    rt.anchorMin = r.anchorMin;
    rt.anchorMax = r.anchorMax;
    rt.pivot = r.pivot;
    rt.anchoredPosition = r.position;
    rt.sizeDelta = r.size;
}

Canvas& uiCanvas(Scene& scene, std::string_view name, int sortOrder) {
    GameObject& o = element(scene, nullptr, name, UiRect::fill());
    Canvas& c = o.addComponent<Canvas>();
    c.sortOrder = sortOrder;
    return c;
}

GameObject& uiPanel(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect,
                    std::optional<Color> background) {
    GameObject& o = element(scene, parent, name, rect);
    if (background) o.addComponent<Image>().color = *background;
    return o;
}

Image& uiImage(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect, Color color,
               std::string_view sprite) {
    Image& img = element(scene, parent, name, rect).addComponent<Image>();
    img.color = color;
    img.sprite = std::string(sprite);
    return img;
}

Text& uiText(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect, std::string_view text,
             float fontSize, TextAlign align, Color color) {
    Text& t = element(scene, parent, name, rect).addComponent<Text>();
    t.setText(text);
    t.fontSize = fontSize;
    t.align = align;
    t.color = color;
    return t;
}

Button& uiButton(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect, std::string_view label,
                 std::string_view command, Component* target, Color background) {
    GameObject& o = element(scene, parent, name, rect);
    o.addComponent<Image>().color = background;
    Button& b = o.addComponent<Button>();
    b.command = std::string(command);
    b.target = target;
    // The label is a child filling the button, so it follows the button's rect.
    if (!label.empty()) uiText(scene, &o, "Label", UiRect::fill(), label);
    return b;
}

Slider& uiSlider(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect, float minValue,
                 float maxValue, float value) {
    GameObject& o = element(scene, parent, name, rect);
    o.addComponent<Image>().color = Color{0.15f, 0.15f, 0.15f, 0.9f};
    Slider& s = o.addComponent<Slider>();
    // The range must be set before the value, because setValue clamps to whatever range the slider
    // holds at that moment.
    s.minValue = minValue;
    s.maxValue = maxValue;
    s.setValue(value);
    return s;
}

ScrollRect& uiScrollView(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect,
                         Vec2 contentSize, bool horizontal, bool vertical) {
    GameObject& window = element(scene, parent, name, rect);
    // A clear background still takes pointers, so a drag between items scrolls too.
    window.addComponent<Image>().color = Color::clear();
    // Anchor and pivot are both the top-left corner, so larger content reaches out to the right
    // and down. In a window 300 high, content 800 high spans -500..300, and its vertical
    // normalized position starts at 1.
    GameObject& content = element(scene, &window, "Content", UiRect::at(Vec2{0.0f, 1.0f}, Vec2{0.0f}, contentSize));
    ScrollRect& s = window.addComponent<ScrollRect>();
    // With no viewport set, viewRect() falls back to the window's own rect, which is the area
    // wanted here.
    s.content = content.getComponent<RectTransform>();
    s.horizontal = horizontal;
    s.vertical = vertical;
    return s;
}

}  // namespace engine
