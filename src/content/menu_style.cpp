/*
 * Makes the menu's styled widgets by calling the engine's plain UI builders and then adjusting the
 * components they return: colours, sprites, touch size and whether they take the pointer. The
 * larger pieces are put together from the smaller ones, so a change to decor, label or card also
 * reaches screens, modals and sliders. Parts are created from back to front, because later ones
 * are drawn on top. Nothing is kept here between calls; the caller gets a reference to the new
 * widget and connects it.
 */
#include "content/menu_style.hpp"

#include <algorithm>
#include <string>

#include "platform/core/game_object.hpp"

namespace content::ui {
namespace {

using engine::Color;
using engine::UiRect;
using engine::Vec2;

Color withAlpha(Color c, float a) { return Color{c.r, c.g, c.b, a}; }

// Keeps a knob and a fill in step with the slider's value.
void followValue(engine::Slider& s, engine::Image& fill, engine::RectTransform& knob) {
    // The callback outlives this function, so it holds Refs and tests each one before use; a part
    // that is gone is skipped. It ignores its arguments and reads the value from the slider
    // itself, which lets the direct call below pass dummies.
    auto place = [fillRef = engine::Ref<engine::Image>(&fill), knobRef = engine::Ref<engine::RectTransform>(&knob),
                  sliderRef = engine::Ref<engine::Slider>(&s)](const void*, const float&) {
        const engine::Slider* owner = sliderRef.get();
        if (!owner) return;
        const float t = owner->normalizedValue();
        if (engine::Image* f = fillRef.get()) f->setFillAmount(t);
        if (engine::RectTransform* k = knobRef.get()) {
            // Both anchors move together, so the knob keeps its fixed size and only slides. A
            // slider from 0 to 100 at 40 gives 0.4, which puts the knob at 40 percent of the
            // width.
            k->anchorMin.x = t;
            k->anchorMax.x = t;
        }
    };
    // Places the fill and knob for the starting value; the subscription then takes care of later
    // changes.
    place(nullptr, 0.0f);
    s.valueChanged.subscribe(place);
}

}  // namespace

// Secondary leaves the switch and gets the colour at the end. There is no default case, so a
// compiler that warns about unhandled enum values can point out a newly added role.
Color roleColor(Role role) {
    switch (role) {
        case Role::Primary: return palette::accent;
        case Role::Danger: return palette::bad;
        case Role::Quiet: return withAlpha(palette::panelDark, 0.85f);
        case Role::Secondary: break;
    }
    return Color{0.24f, 0.29f, 0.38f, 0.96f};
}

// Primary buttons have the bright accent behind them and so take dark text; the other roles use
// the normal text colour.
Color roleTextColor(Role role) { return role == Role::Primary ? palette::panelDark : palette::text; }

engine::Button& button(engine::Scene& scene, engine::GameObject* parent, std::string_view name, const UiRect& rect,
                       std::string_view text, std::string_view command, engine::Component* target, Role role,
                       float fontSize) {
    UiRect r = rect;
    // Only fixed-size buttons can grow; stretched ones get their size from the parent.
    if (r.anchorMin == r.anchorMax) r.size = glm::max(r.size, Vec2{kMinTouch});
    engine::Button& b = engine::uiButton(scene, parent, name, r, text, command, target, roleColor(role));
    if (auto* image = b.gameObject().getComponent<engine::Image>()) image->sprite = "rounded";
    b.pressedColor = Color{0.78f, 0.78f, 0.78f, 1.0f};
    b.disabledColor = Color{0.55f, 0.55f, 0.58f, 0.45f};
    // The text is found by the child name "Label". If there is no such child, the button keeps the
    // engine's own text style.
    if (engine::GameObject* l = b.gameObject().child("Label")) {
        if (auto* t = l->getComponent<engine::Text>()) {
            t->fontSize = fontSize;
            t->bold = true;
            t->color = roleTextColor(role);
        }
    }
    return b;
}

engine::Image& decor(engine::Scene& scene, engine::GameObject* parent, std::string_view name, const UiRect& rect,
                     Color color, std::string_view sprite) {
    engine::Image& image = engine::uiImage(scene, parent, name, rect, color, sprite);
    // Decoration must not take the pointer, or a knob, frame or cover lying over a control would
    // swallow its presses.
    image.raycastTarget = false;
    return image;
}

engine::Text& label(engine::Scene& scene, engine::GameObject* parent, std::string_view name, const UiRect& rect,
                    std::string_view text, float fontSize, engine::TextAlign align, Color color, bool bold) {
    engine::Text& t = engine::uiText(scene, parent, name, rect, text, fontSize, align, color);
    t.bold = bold;
    return t;
}

engine::GameObject& screen(engine::Scene& scene, engine::GameObject* parent, std::string_view name,
                           std::string_view title) {
    // Returns the full-screen panel itself, unlike modal, which returns the card inside its panel.
    engine::GameObject& panel = engine::uiPanel(scene, parent, name, UiRect::fill());
    // A dark band behind the title keeps it readable over any garage colour.
    decor(scene, &panel, "Title Band", UiRect::at({0.5f, 1.0f}, {0.0f, -14.0f}, {700.0f, 84.0f}),
          withAlpha(palette::panelDark, 0.82f));
    label(scene, &panel, "Title", UiRect::at({0.5f, 1.0f}, {0.0f, -14.0f}, {700.0f, 84.0f}), title, kTitleSize,
          engine::TextAlign::Center, palette::text, true);
    return panel;
}

engine::GameObject& modal(engine::Scene& scene, engine::GameObject* parent, std::string_view name, Vec2 size,
                          std::string_view title) {
    // Builds two layers, a dimmed full-screen panel and a card centred on it, and returns the card
    // for the caller to fill. To show or hide the whole modal, use the card's parent.
    engine::GameObject& dim = engine::uiPanel(scene, parent, name, UiRect::fill(), withAlpha(palette::panelDark, 0.7f));
    // Opaque, so the panel underneath does not show through the text.
    engine::GameObject& c = card(scene, &dim, "Card", UiRect::at({0.5f, 0.5f}, {0.0f, 0.0f}, size),
                                 withAlpha(palette::panel, 1.0f), true);
    decor(scene, &c, "Accent", UiRect{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, -8.0f}, {-160.0f, 6.0f}},
          palette::accent, "");
    // The title covers 20 to 84 below the top of the card, so content should begin lower. The
    // first settings row begins at 87.
    label(scene, &c, "Title", UiRect{{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, -20.0f}, {-40.0f, 64.0f}},
          title, kHeadingSize + 6.0f, engine::TextAlign::Center, palette::accent, true);
    return c;
}

engine::GameObject& card(engine::Scene& scene, engine::GameObject* parent, std::string_view name, const UiRect& rect,
                         Color color, bool blocking) {
    engine::GameObject& o = engine::uiPanel(scene, parent, name, rect, color);
    if (auto* image = o.getComponent<engine::Image>()) {
        image->sprite = "rounded";
        // With blocking off, presses pass through the card to whatever lies behind it.
        image->raycastTarget = blocking;
    }
    return o;
}

engine::Slider& slider(engine::Scene& scene, engine::GameObject* parent, std::string_view name, const UiRect& rect,
                       float minValue, float maxValue, float value) {
    UiRect r = rect;
    r.size.y = std::max(r.size.y, kMinTouch);  // the whole strip takes the finger, not just the track
    engine::Slider& s = engine::uiSlider(scene, parent, name, r, minValue, maxValue, value);
    // The background is made invisible but not removed. What the player sees is the track below,
    // 18 high inside the taller touch strip.
    if (auto* background = s.gameObject().getComponent<engine::Image>()) background->color = Color::clear();
    engine::GameObject* o = &s.gameObject();
    decor(scene, o, "Track", UiRect{{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 18.0f}},
          Color{0.30f, 0.34f, 0.42f, 1.0f});
    engine::Image& fill =
        decor(scene, o, "Fill", UiRect{{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 18.0f}},
              palette::accent, "");
    // The fill spans the whole track and is cut off at the slider's fraction by followValue, so
    // its rectangle never changes.
    fill.fillMethod = engine::FillMethod::Horizontal;
    engine::Image& knob = decor(scene, o, "Knob", UiRect::at({0.0f, 0.5f}, {0.0f, 0.0f}, {44.0f, 44.0f}),
                                palette::text, "circle");
    // With a centred pivot the middle of the knob marks the value. At either end half of it, 22,
    // reaches past the track.
    knob.gameObject().getComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
    followValue(s, fill, *knob.gameObject().getComponent<engine::RectTransform>());
    return s;
}

// Makes a frame larger than the given rectangle by grow on each side. With a grow of 6, a
// rectangle of 120 by 96 whose pivot is at the left middle becomes 132 by 108 and moves 6 to the
// left; its height grows evenly and needs no shift. Create the frame before the button it
// surrounds, or it covers the button.
engine::Image& selectionFrame(engine::Scene& scene, engine::GameObject* parent, std::string_view name,
                              const UiRect& around, float grow) {
    UiRect r = around;
    r.size += Vec2{2.0f * grow};
    // The size grows about the pivot; this shift keeps the frame centred on the button.
    r.position += (r.pivot - Vec2{0.5f}) * (2.0f * grow);
    return decor(scene, parent, name, r, palette::accent);
}

}  // namespace content::ui
