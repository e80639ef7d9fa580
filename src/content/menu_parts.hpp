#pragma once
// The pieces of the menu scene, each built by its own file and wired into the
// one `mainmenu` component; buildMenuScene puts them together in drawing order.

#include <string_view>

#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/ui_builder.hpp"

namespace game {
class mainmenu;
class PurchasePanel;
}

namespace content::menu_parts {

struct MenuBuild {
    engine::Scene& scene;
    game::mainmenu& menu;
    engine::GameObject& canvas;
    // Every BUY button asks it first; buildMessagePanels gives it its question.
    game::PurchasePanel& purchases;
};

// A BUY button: bound to the purchase question, dimmed with the cash missing while short.
engine::Button& buyButton(MenuBuild& b, engine::GameObject& parent, std::string_view name, const engine::UiRect& rect,
                          std::string_view command, std::string_view itemName, int price);

// The garage stage: turntable, the eight bikes and the camera pivot. Fills the
// bike models and the cameras.
void buildGarageWorld(MenuBuild& b);

// Panels, in the order they are drawn (later ones on top).
void buildMainPanel(MenuBuild& b);      // 0, the best scores
void buildGaragePanel(MenuBuild& b);    // 1, 14, 15 and the per-bike slots
void buildModePanel(MenuBuild& b);      // 2 and the mode and direction highlights
void buildLocationPanel(MenuBuild& b);  // 3, its highlights and lock overlays
void buildFreeRidePanels(MenuBuild& b); // 6, 16
void buildLevelPanel(MenuBuild& b);     // 13, the level list, detail panel and pop-up
void buildSettingsPanel(MenuBuild& b);  // 8 with 9, 10, 11 and the input settings
void buildMessagePanels(MenuBuild& b);  // 7, 12
void buildLoadingPanel(MenuBuild& b);   // 4, over everything
// The store's messages across the top, over everything.
void buildStoreBanner(MenuBuild& b);
// The keyboard and gamepad focus, drawn above it all.
void buildFocusRing(MenuBuild& b);
// The cash badge seen on every panel.
void buildCashBadge(MenuBuild& b);

}  // namespace content::menu_parts
