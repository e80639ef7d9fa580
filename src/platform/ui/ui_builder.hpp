#pragma once
// Short calls for building menus in scene code: each makes one UI object
// (with its RectTransform) under a parent and returns its main component.

#include <optional>
#include <string_view>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/ui_components.hpp"

namespace engine {

// Where an element sits in its parent: the RectTransform fields in one value.
struct UiRect {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f};  // anchoredPosition
    Vec2 size{100.0f, 100.0f};  // sizeDelta

    // Fills the parent, `inset` units in from each edge.
    static UiRect fill(float inset = 0.0f);
    // Stretches over a fraction of the parent (anchors), e.g. the left half: {0,0}..{0.5,1}.
    static UiRect stretch(Vec2 anchorMin, Vec2 anchorMax);
    // A fixed size whose pivot sits at `anchor` of the parent (0..1 each), moved by `offset`;
    // the pivot is the anchor too, so {1,1} keeps the element inside the top-right corner.
    static UiRect at(Vec2 anchor, Vec2 offset, Vec2 size);
};

void applyRect(RectTransform& rt, const UiRect& r);

// A canvas filling the 1280×720 reference; higher sort orders take pointers first.
Canvas& uiCanvas(Scene& scene, std::string_view name, int sortOrder = 0);

// A container; with a colour it also draws a plain background that takes pointers.
GameObject& uiPanel(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect,
                    std::optional<Color> background = std::nullopt);

Image& uiImage(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect, Color color,
               std::string_view sprite = {});

// Texts do not take pointers, so a label never hides the button under it.
Text& uiText(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect, std::string_view text,
             float fontSize = 28.0f, TextAlign align = TextAlign::Center, Color color = Color::white());

// A button with a background image and a child "Label" text (empty label: none);
// clicking sends `command` to `target`'s onCommand.
Button& uiButton(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect, std::string_view label,
                 std::string_view command, Component* target, Color background = Color{0.2f, 0.2f, 0.2f, 0.9f});

Slider& uiSlider(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect, float minValue,
                 float maxValue, float value);

// A scroll view: the window object (background, ScrollRect) and a child
// "Content" of `contentSize` held at the window's top-left corner.
ScrollRect& uiScrollView(Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect,
                         Vec2 contentSize, bool horizontal, bool vertical);

}  // namespace engine
