// The menu scene: the garage world behind a canvas of panels, all driven by
// one `mainmenu` component. Each panel's content lives in its own menu_*.cpp.

#include <string>

#include "content/menu_music.hpp"
#include "content/menu_parts.hpp"
#include "content/menu_store_banner.hpp"
#include "content/menu_style.hpp"
#include "content/palette.hpp"
#include "content/scenes.hpp"
#include "content/sound_bank.hpp"
#include "frontend/back_key.hpp"
#include "frontend/mainmenu.hpp"
#include "frontend/menu_flow.hpp"
#include "frontend/price_tag.hpp"
#include "frontend/purchase_panel.hpp"
#include "frontend/take_screenshot.hpp"
#include "platform/audio/audio.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/button_focus.hpp"

namespace content {
namespace {

// Writes the look into a service of the engine and not into an object of the scene. With no such
// service, nothing is set and the rest of the scene is still built.
void menuLook(engine::Scene& scene) {
    auto* look = scene.engine().services().find<engine::RenderSettings>();
    if (!look) return;
    look->skybox = {"garage dusk", palette::skyDuskTop, palette::skyDuskHorizon, palette::skyBottom};
    look->ambientSkyColor = {0.46f, 0.46f, 0.54f, 1.0f};
    look->fog = true;
    // The same colour as the sky's horizon, so distant things fade into the sky. Fog begins at 40
    // and is full at 140.
    look->fogColor = palette::skyDuskHorizon;
    look->fogStart = 40.0f;
    look->fogEnd = 140.0f;
}

}  // namespace

// Makes the menu and purchase components first, because the panel builders bind their buttons to
// them, then builds the panels and closes all but the main one. Closing comes last, once the
// builders have filled the slots.
void buildMenuScene(engine::Scene& scene) {
    const SoundBank& sounds = SoundBank::get();
    menuLook(scene);

    engine::GameObject& sun = scene.createObject("Garage Light");
    sun.transform().setEulerAngles({42.0f, -35.0f, 0.0f});
    auto& light = sun.addComponent<engine::Light>();
    light.intensity = 1.05f;
    light.color = {1.0f, 0.95f, 0.86f, 1.0f};

    // The handler of every button; its own audio source is the click.
    engine::GameObject& menuObject = scene.createObject("MainMenu");
    auto& clickSource = menuObject.addComponent<engine::AudioSource>();
    clickSource.clip = sounds.click;
    clickSource.playOnAwake = false;
    auto& menu = menuObject.addComponent<game::mainmenu>();
    menu.sounds = {sounds.back, sounds.levelPick};

    engine::GameObject& musicObject = scene.createObject("Menu Music");
    auto& music = musicObject.addComponent<engine::AudioSource>();
    music.clip = sounds.music;
    music.loop = true;
    music.volume = 0.55f;
    music.playOnAwake = false;  // the menu's music setting switches it
    music.group = engine::AudioGroup::Music;
    // `policecar` holds the music source here, whatever its name says. The menu and `MenuMusic`
    // share this one source: the menu sets its `playOnAwake`, and `MenuMusic` plays or pauses it
    // to match.
    menu.policecar = &music;
    musicObject.addComponent<MenuMusic>().music = &music;

    scene.createObject("Screenshot Key").addComponent<game::TakeScreenshot>();
    // Escape (and a gamepad's B) steps back one panel, as each panel's own back button
    // does; on the main panel it asks whether to quit.
    auto& backKey = scene.createObject("Back Key").addComponent<game::BackKey>();
    backKey.keys = {"escape", "pad b"};
    // Each entry is the command of a button, such as `okay` on the purchase message, so renaming
    // one there means renaming it here. The boxes' commands stand ahead of those of the panels
    // they cover, and `quit` is last; a new box belongs near the front.
    backKey.commands = {
        "_cross_Btn", "okay",       "buyno",        "no",         "resetno",    "cameraback", "setback", "levelsback",
        "freerride",  "freerridee", "backlocation", "backmode",   "back",    "quit"};

    engine::GameObject& purchaseObject = scene.createObject("Purchases");
    // BUY buttons report to this object and not to the menu's, so it carries a click source of its
    // own.
    auto& purchaseClick = purchaseObject.addComponent<engine::AudioSource>();
    purchaseClick.clip = sounds.click;
    purchaseClick.playOnAwake = false;
    auto& purchases = purchaseObject.addComponent<game::PurchasePanel>();
    purchases.menu = &menu;

    engine::Canvas& canvas = engine::uiCanvas(scene, "Menu Canvas");
    // Holds references, so all four objects must exist before this line.
    menu_parts::MenuBuild build{scene, menu, canvas.gameObject(), purchases};
    // The call order is the drawing order on the shared canvas. The cash badge goes in after the
    // level panel, so it lies over the panels before it, while settings, messages and the loading
    // cover are drawn over it. The store banner and the focus ring have canvases of their own. BUY
    // buttons may be built before the question box, since they only add to the item list.
    menu_parts::buildGarageWorld(build);
    menu_parts::buildMainPanel(build);
    menu_parts::buildGaragePanel(build);
    menu_parts::buildModePanel(build);
    menu_parts::buildLocationPanel(build);
    menu_parts::buildFreeRidePanels(build);
    menu_parts::buildLevelPanel(build);
    menu_parts::buildCashBadge(build);
    menu_parts::buildSettingsPanel(build);
    menu_parts::buildMessagePanels(build);
    menu_parts::buildLoadingPanel(build);
    menu_parts::buildStoreBanner(build);
    menu_parts::buildFocusRing(build);

    // The scene opens on the main panel.
    using namespace game::menu;
    for (MenuPanel hidden : {kGaragePanel, kModePanel, kLocationPanel, kLoadingPanel, kFreeRideOneWayPanel,
                             kPurchaseMessage, kSettingsPanel, kQuitConfirmation, kLevelListPanel, kCameraViewPanel,
                             kFreeRideTwoWayPanel}) {
        // A slot with nothing in it is skipped. A new panel with a slot must be added to the list
        // above, or it will be open when the scene starts.
        if (engine::GameObject* panel = menu.menues[hidden].get()) panel->setActive(false);
    }
}

namespace menu_parts {

// Ties three things to one price: the button, the entry that the purchase question reads, and the
// tag that changes the button's look when cash is short.
engine::Button& buyButton(MenuBuild& b, engine::GameObject& parent, std::string_view name, const engine::UiRect& rect,
                          std::string_view command, std::string_view itemName, int price) {
    engine::Button& buy = ui::button(b.scene, &parent, name, rect, "BUY", command, &b.purchases, ui::Role::Primary);
    // The entry carries the same command as the button, which lets a press be matched to its name
    // and price. Two items must not share a command.
    b.purchases.items.push_back({std::string(command), std::string(itemName), price});
    auto& tag = buy.gameObject().addComponent<game::PriceTag>();
    tag.price = price;
    tag.background = buy.gameObject().getComponent<engine::Image>();
    // The text sits in a child named "Label" that comes with the button. Without it the tag has no
    // label set, but the button still works.
    if (engine::GameObject* l = buy.gameObject().child("Label")) tag.label = l->getComponent<engine::Text>();
    tag.affordableSize = ui::kButtonSize;
    tag.shortSize = ui::kSmallSize;
    tag.affordableColor = ui::roleColor(ui::Role::Primary);
    tag.affordableText = ui::roleTextColor(ui::Role::Primary);
    // Opaque, so the card under it does not read through.
    tag.shortColor = engine::Color{palette::panelDark.r, palette::panelDark.g, palette::panelDark.b, 1.0f};
    tag.shortText = palette::textDim;
    return buy;
}

void buildCashBadge(MenuBuild& b) {
    using engine::UiRect;
    engine::GameObject& badge =
        ui::card(b.scene, &b.canvas, "Cash Badge", UiRect::at({1.0f, 1.0f}, {-24.0f, -20.0f}, {250.0f, 70.0f}),
                 palette::panelDark);
    ui::decor(b.scene, &badge, "Coin", UiRect::at({0.0f, 0.5f}, {14.0f, 0.0f}, {42.0f, 42.0f}), palette::coinGold,
              "circle");
    // The label is the badge's width less 80, shifted right by 30: on the 250 wide badge it covers
    // 70 to 240, clear of the coin, which ends at 56. The number is aligned right, so it grows
    // towards the coin.
    engine::Text& cash = ui::label(b.scene, &badge, "totalscore",
                                   UiRect{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {30.0f, 0.0f}, {-80.0f, 0.0f}},
                                   "0", ui::kHeadingSize, engine::TextAlign::Right, palette::coinGold, true);
    b.menu.totalscore = &cash;
}

void buildFocusRing(MenuBuild& b) {
    // Over everything, and never in the pointer's way.
    engine::GameObject& top = engine::uiCanvas(b.scene, "Focus Canvas", 40).gameObject();
    engine::GameObject& ring = engine::uiPanel(b.scene, &top, "Focus Ring", engine::UiRect::fill());
    constexpr float kLine = 5.0f;
    // Four bars, each stretched along one side by its anchors; a size of 0 adds nothing to that
    // stretch. The ring can thus take the size of any button while its lines stay 5 thick.
    const engine::UiRect edges[] = {
        {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.0f}, {0.0f, kLine}},
        {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.0f}, {0.0f, kLine}},
        {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {0.0f, 0.0f}, {kLine, 0.0f}},
        {{1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}, {0.0f, 0.0f}, {kLine, 0.0f}},
    };
    for (const engine::UiRect& edge : edges) ui::decor(b.scene, &ring, "Edge", edge, palette::text, "");
    ring.setActive(false);
    // The component sits on the canvas and not on the ring, so hiding the ring does not switch it
    // off as well.
    auto& focus = top.addComponent<engine::ButtonFocus>();
    focus.ring = ring.getComponent<engine::RectTransform>();
    focus.margin = 7.0f;
}

void buildStoreBanner(MenuBuild& b) {
    using engine::UiRect;
    // Its own canvas above every panel and the loading cover.
    engine::GameObject& top = engine::uiCanvas(b.scene, "Store Canvas", 30).gameObject();
    engine::GameObject& strip =
        ui::card(b.scene, &top, "Store Banner", UiRect::at({0.5f, 1.0f}, {0.0f, -8.0f}, {1240.0f, 118.0f}),
                 palette::bannerWarning, true);
    // The text runs from 20 to 1080 on the 1240 wide strip, and the OK button begins at 1098, so a
    // long message does not run under it.
    engine::Text& text = ui::label(b.scene, &strip, "Store Message",
                                   UiRect{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}, {20.0f, 0.0f}, {-180.0f, -12.0f}},
                                   "", ui::kSmallSize, engine::TextAlign::Left, palette::text);
    // Added before the OK button, which needs it as its target. It sits on the canvas, outside the
    // strip that it shows and hides.
    auto& banner = top.addComponent<StoreBanner>();
    ui::button(b.scene, &strip, "Store OK", UiRect::at({1.0f, 0.5f}, {-12.0f, 0.0f}, {130.0f, 96.0f}), "OK",
               "storeok", &banner, ui::Role::Primary);
    banner.strip = engine::Ref<engine::GameObject>(&strip);
    banner.line = engine::Ref<engine::Text>(&text);
    strip.setActive(false);
}

void buildLoadingPanel(MenuBuild& b) {
    using engine::UiRect;
    // Shown for a moment on every change of panel; it never takes the pointer, so
    // a quick player is not held up.
    engine::Image& cover = ui::decor(b.scene, &b.canvas, "Loading", UiRect::fill(), palette::panelDark, "");
    // The texts and the bar are children of the cover, so the menu shows or hides them all through
    // one slot.
    engine::GameObject& panel = cover.gameObject();
    ui::label(b.scene, &panel, "Loading Text", UiRect::at({0.5f, 0.5f}, {0.0f, 30.0f}, {600.0f, 80.0f}), "LOADING",
              ui::kTitleSize, engine::TextAlign::Center, palette::text, true);
    ui::decor(b.scene, &panel, "Loading Bar", UiRect::at({0.5f, 0.5f}, {0.0f, -40.0f}, {360.0f, 10.0f}),
              palette::accent, "");
    ui::label(b.scene, &panel, "Loading Hint", UiRect::at({0.5f, 0.0f}, {0.0f, 60.0f}, {1100.0f, 50.0f}),
              "Tip: pass close to traffic for bonus cash", ui::kBodySize, engine::TextAlign::Center, palette::textDim);
    b.menu.menues[game::menu::kLoadingPanel] = &panel;
}

}  // namespace menu_parts
}  // namespace content
