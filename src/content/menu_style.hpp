#pragma once
// The front end's look in one place: the UI colours, type sizes and the few
// widget shapes every menu and splash panel is made of, so all panels match.

#include <string_view>

#include "content/palette.hpp"
#include "platform/ui/ui_builder.hpp"

namespace content::ui {

// Type sizes in canvas units (1280×720 reference).
inline constexpr float kTitleSize = 54.0f;
inline constexpr float kHeadingSize = 34.0f;
inline constexpr float kButtonSize = 32.0f;
inline constexpr float kBodySize = 26.0f;
inline constexpr float kSmallSize = 22.0f;
// No touch target is smaller than this on either side.
inline constexpr float kMinTouch = 96.0f;

// Button colours by role.
enum class Role { Primary, Secondary, Danger, Quiet };
engine::Color roleColor(Role role);
engine::Color roleTextColor(Role role);

// A rounded button with a bold label; sizes below kMinTouch are grown to it.
engine::Button& button(engine::Scene& scene, engine::GameObject* parent, std::string_view name,
                       const engine::UiRect& rect, std::string_view label, std::string_view command,
                       engine::Component* target, Role role = Role::Secondary, float fontSize = kButtonSize);

// A plain decoration that never takes the pointer (frames, dots, icons).
engine::Image& decor(engine::Scene& scene, engine::GameObject* parent, std::string_view name,
                     const engine::UiRect& rect, engine::Color color, std::string_view sprite = "rounded");

engine::Text& label(engine::Scene& scene, engine::GameObject* parent, std::string_view name,
                    const engine::UiRect& rect, std::string_view text, float fontSize = kBodySize,
                    engine::TextAlign align = engine::TextAlign::Center, engine::Color color = palette::text,
                    bool bold = false);

// A full-screen panel with its title on top; no background, so the garage shows through.
engine::GameObject& screen(engine::Scene& scene, engine::GameObject* parent, std::string_view name,
                           std::string_view title);

// A modal card over a dimmed screen that swallows pointers outside the card.
// Returns the card; the dim layer (the panel to switch) is its parent.
engine::GameObject& modal(engine::Scene& scene, engine::GameObject* parent, std::string_view name, engine::Vec2 size,
                          std::string_view title);

// A rounded card for grouping content (not a pointer target unless `blocking`).
engine::GameObject& card(engine::Scene& scene, engine::GameObject* parent, std::string_view name,
                         const engine::UiRect& rect, engine::Color color = palette::panel, bool blocking = false);

// A slider with a track, a fill that follows its value and a knob.
engine::Slider& slider(engine::Scene& scene, engine::GameObject* parent, std::string_view name,
                       const engine::UiRect& rect, float minValue, float maxValue, float value);

// The accent frame drawn behind a selected button (a highlight), `grow` units larger on each side.
engine::Image& selectionFrame(engine::Scene& scene, engine::GameObject* parent, std::string_view name,
                              const engine::UiRect& around, float grow = 8.0f);

}  // namespace content::ui
