// The level list: fifteen level buttons on three swiped pages, the detail
// panel of the chosen level, and the advert pop-up this panel hosts.

#include <array>
#include <string>
#include <tuple>

#include "content/menu_level_pager.hpp"
#include "content/menu_parts.hpp"
#include "content/menu_style.hpp"
#include "content/menu_watch.hpp"
#include "content/store_pages.hpp"
#include "content/palette.hpp"
#include "frontend/mainmenu.hpp"
#include "frontend/menu_flow.hpp"
#include "frontend/menu_tables.hpp"
#include "frontend/pop_up.hpp"
#include "frontend/scrollreact.hpp"
#include "platform/render/render_components.hpp"

namespace content::menu_parts {
namespace {

using engine::Color;
using engine::UiRect;
using engine::Vec2;

// Five buttons on each of three pages give fifteen places. The scrolled content is sized from
// these constants, so a longer level table needs more pages, or its last buttons land beyond the
// content's end.
constexpr int kLevelsPerPage = 5;
constexpr int kPages = 3;
constexpr float kPageWidth = 1000.0f;
constexpr float kListHeight = 200.0f;

// A small coloured tag naming the level's road or location.
engine::GameObject& chip(MenuBuild& b, engine::GameObject& parent, std::string_view name, const UiRect& rect,
                         std::string_view text, Color color, Color textColor) {
    engine::GameObject& c = ui::card(b.scene, &parent, name, rect, color);
    ui::label(b.scene, &c, "Text", UiRect::fill(), text, ui::kSmallSize, engine::TextAlign::Center, textColor, true);
    // Tags start hidden, so none shows before a level has been chosen.
    c.setActive(false);
    return c;
}

// The PopUp component sits on the panel and not on the card it controls, so hiding the card does
// not switch the component off as well.
void buildPopUp(MenuBuild& b, engine::GameObject& panel) {
    auto& popUp = panel.addComponent<game::PopUp>();
    engine::GameObject& card = ui::modal(b.scene, &panel, "Level Pop-up", {640.0f, 380.0f}, "MORE RIDES?");
    ui::label(b.scene, &card, "Body", UiRect::at({0.5f, 0.5f}, {0.0f, 30.0f}, {560.0f, 100.0f}),
              "Enjoying lanesplit?\nFind more games from us.", ui::kBodySize, engine::TextAlign::Center,
              palette::text);
    // Without a page to open, the button is left out altogether. Its command goes to the menu,
    // while the close button's goes to the PopUp.
    if (hasMorePage()) {
        ui::button(b.scene, &card, "Pop-up More", UiRect::at({0.5f, 0.0f}, {0.0f, 30.0f}, {300.0f, 104.0f}),
                   "MORE GAMES", "more", &b.menu, ui::Role::Primary, ui::kBodySize);
    }
    engine::Button& close = ui::button(b.scene, &card, "Pop-up Close",
                                       UiRect::at({1.0f, 1.0f}, {-12.0f, -12.0f}, {96.0f, 96.0f}), "X", "_cross_Btn",
                                       &popUp, ui::Role::Quiet);
    close.gameObject().setActive(false);  // revealed a moment after the panel shows
    // The modal's card hangs under a backdrop object. That parent is the one hidden and handed to
    // PopUp, so backdrop and card come and go together.
    engine::GameObject& dim = *card.parent();
    dim.setActive(false);
    popUp.POpUp = &dim;
    popUp.CrosBtn = &close.gameObject();
}

}  // namespace

// Builds the whole level screen and hands the menu pointers to the parts it drives later. The slot
// numbers in menues, levelglow, objective, hints_level and nextbutton are an agreement with the
// menu code, so a part moved to another slot must be moved there too.
void buildLevelPanel(MenuBuild& b) {
    engine::Scene& scene = b.scene;
    game::mainmenu& menu = b.menu;
    engine::GameObject& panel = ui::screen(scene, &b.canvas, "Level Panel", "LEVELS");
    menu.menues[game::menu::kLevelListPanel] = &panel;

    // The road drawn under the level buttons; its animation runs while the list opens.
    engine::Image& map = ui::decor(scene, &panel, "Level Map", UiRect::at({0.5f, 1.0f}, {0.0f, -120.0f}, {1060.0f, kListHeight}),
                                   Color{0.10f, 0.12f, 0.17f, 0.88f});
    map.gameObject().addComponent<engine::Animation>().clip = "levelmap";
    ui::decor(scene, &map.gameObject(), "Map Road", UiRect{{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-20.0f, 14.0f}},
              palette::centreMark, "");
    // levelglow holds more than glows: slots 0 to 14 are the level buttons' frames, 15 is this map
    // and 16 the detail card. Code that clears the glows has to stop before 15.
    menu.levelglow[15] = &map.gameObject();

    // The view is one page wide, 1000 units, over content three pages wide, 3000 units, and
    // exactly as high as the view.
    engine::ScrollRect& scroll = engine::uiScrollView(scene, &panel, "Level Scroll",
                                                      UiRect::at({0.5f, 1.0f}, {0.0f, -120.0f}, {kPageWidth, kListHeight}),
                                                      {kPageWidth * kPages, kListHeight}, true, false);
    scroll.elasticity = 0.3f;  // the page glide settles in about a third of a second
    auto& pager = scroll.gameObject().addComponent<game::scrollreact>();
    // Must match the number of pages the content was sized for above.
    pager.screens = kPages;
    pager.snapInV = false;
    engine::GameObject& content = scroll.content.get()->gameObject();

    // Each button gets a slot of 1000 / 5 = 200 units; at 150 wide it leaves 50 to its neighbour.
    const float slot = kPageWidth / kLevelsPerPage;
    for (int i = 0; i < static_cast<int>(game::menu::kLevels.size()); ++i) {
        // The division picks the page, the remainder the column, and the added half centres the
        // button in its slot. For i = 7 that is page 1, column 2: 1000 + 200 * 2.5 = 1500. The
        // last button, i = 14, is centred at 2900 and ends at 2975, inside the content.
        const float x = static_cast<float>(i / kLevelsPerPage) * kPageWidth + slot * (static_cast<float>(i % kLevelsPerPage) + 0.5f);
        UiRect rect = UiRect::at({0.0f, 1.0f}, {x, -kListHeight * 0.5f}, {150.0f, 150.0f});
        // With a central pivot, x and the height of -100 name the button's middle, which puts it
        // halfway down the 200 unit strip.
        rect.pivot = {0.5f, 0.5f};
        // The frame takes the same rect as its button and starts hidden. Names count from 1, while
        // the menu's arrays count from 0.
        engine::Image& glow = ui::selectionFrame(scene, &content, "Level Glow " + std::to_string(i + 1), rect, 10.0f);
        glow.gameObject().setActive(false);
        menu.levelglow[static_cast<std::size_t>(i)] = &glow.gameObject();
        const game::menu::LevelRow& row = game::menu::kLevels[static_cast<std::size_t>(i)];
        // The row's command serves twice, as the text on the button and as the command sent to the
        // menu.
        engine::Button& level = ui::button(scene, &content, "Level " + std::to_string(i + 1), rect, row.command,
                                           row.command, &menu, ui::Role::Secondary, ui::kTitleSize);
        level.interactable = i == 0;  // the saved progress opens the rest at start
        menu.Game_levels[static_cast<std::size_t>(i)] = &level;
    }
    // Beside the list: the arrows page it (as do the wheel and a swipe).
    auto& pagerControl = scroll.gameObject().addComponent<LevelPager>();
    // The LevelPager shares the scroll view's object with the scrollreact it drives, and reaches
    // it through this reference.
    pagerControl.pages = engine::Ref<game::scrollreact>(&pager);
    // The arrows mirror each other around the list. The list reaches 500 units from the middle and
    // an arrow is 96 wide, so at 572 its inner edge is at 524, leaving a gap of 24.
    for (auto [name, label, command, x] : {std::tuple{"Levels Prev", "<", "levelpageprev", -572.0f},
                                           std::tuple{"Levels Next", ">", "levelpagenext", 572.0f}}) {
        // The arrows belong to the panel and not to the scrolled content, so they stay put while
        // the pages glide. Their commands go to the LevelPager, not to the menu.
        ui::button(scene, &panel, name, UiRect::at({0.5f, 1.0f}, {x, -172.0f}, {96.0f, 96.0f}), label, command,
                   &pagerControl, ui::Role::Secondary, ui::kTitleSize);
    }
    // On a card of its own, so it stays readable over the garage bike behind the panel.
    engine::GameObject& hint =
        ui::card(scene, &panel, "Swipe Hint Card", UiRect::at({0.5f, 1.0f}, {0.0f, -328.0f}, {620.0f, 40.0f}),
                 palette::panelDark);
    ui::label(scene, &hint, "Swipe Hint", UiRect::fill(), "SWIPE, SCROLL OR PRESS < > FOR MORE LEVELS", ui::kSmallSize,
              engine::TextAlign::Center, palette::textDim, true);

    engine::GameObject& detail =
        ui::card(scene, &panel, "Level Detail", UiRect::at({0.5f, 0.0f}, {60.0f, 24.0f}, {820.0f, 310.0f}),
                 palette::panel);
    menu.levelglow[16] = &detail;
    ui::label(scene, &detail, "Mission Caption", UiRect::at({0.0f, 1.0f}, {28.0f, -18.0f}, {300.0f, 36.0f}), "MISSION",
              ui::kSmallSize, engine::TextAlign::Left, palette::accent, true);
    // Mission and reward are built empty; the menu keeps the labels in objective[0] and
    // objective[1] so that their text can be set later.
    menu.objective[0] = &ui::label(scene, &detail, "Mission", UiRect::at({0.0f, 1.0f}, {28.0f, -56.0f}, {760.0f, 56.0f}),
                                   "", ui::kHeadingSize + 4.0f, engine::TextAlign::Left, palette::text, true);
    ui::label(scene, &detail, "Reward Caption", UiRect::at({0.0f, 1.0f}, {28.0f, -124.0f}, {300.0f, 36.0f}), "REWARD",
              ui::kSmallSize, engine::TextAlign::Left, palette::accent, true);
    ui::decor(scene, &detail, "Coin", UiRect::at({0.0f, 1.0f}, {28.0f, -166.0f}, {36.0f, 36.0f}), palette::coinGold,
              "circle");
    menu.objective[1] = &ui::label(scene, &detail, "Reward", UiRect::at({0.0f, 1.0f}, {76.0f, -160.0f}, {300.0f, 48.0f}),
                                   "", ui::kHeadingSize, engine::TextAlign::Left, palette::coinGold, true);

    // One road and one location tag show; each pair shares its place.
    const UiRect road = UiRect::at({0.0f, 0.0f}, {28.0f, 28.0f}, {180.0f, 56.0f});
    // Starts 194 units right of the road tag, which is 180 wide, so 14 units lie between the two.
    const UiRect place = UiRect::at({0.0f, 0.0f}, {222.0f, 28.0f}, {180.0f, 56.0f});
    const Color dark = palette::panelDark;
    // The order matters to whatever indexes this list: 0 and 1 are the roads, 2 to 5 the
    // locations.
    menu.hints_level = {
        &chip(b, detail, "Hint One-Way", road, "ONE-WAY", palette::laneMark, dark),
        &chip(b, detail, "Hint Two-Way", road, "TWO-WAY", palette::centreMark, dark),
        &chip(b, detail, "Hint Desert", place, "DESERT", palette::desertGround, dark),
        &chip(b, detail, "Hint Grass", place, "GRASS", palette::grassGround, dark),
        &chip(b, detail, "Hint Snow", place, "SNOW", palette::snowGround, dark),
        &chip(b, detail, "Hint Autumn", place, "AUTUMN", palette::autumnLeaves, dark),
    };
    engine::Button& play = ui::button(scene, &detail, "Level Play", UiRect::at({1.0f, 0.0f}, {-24.0f, 24.0f}, {240.0f, 104.0f}),
                                      "PLAY", "levelnext", &menu, ui::Role::Primary, ui::kHeadingSize);
    // Being the default focus does not make the button usable; it has to be made interactable
    // first.
    play.interactable = false;  // until a level is chosen
    play.defaultFocus = true;
    menu.nextbutton[2] = &play;
    // The chosen level's kept ride, when it has one.
    // On the menu's canvas, which is on from the start, so it runs before the list first shows.
    auto& watch = b.canvas.addComponent<MenuWatch>();
    // The command goes to the MenuWatch and not to the menu, so the menu's own command handling
    // does not receive it from this button.
    engine::Button& watchLevel = ui::button(scene, &detail, "LevelWatch", UiRect::at({1.0f, 0.0f}, {-280.0f, 24.0f}, {200.0f, 104.0f}),
                                            "WATCH", "watch:level", &watch, ui::Role::Secondary, ui::kHeadingSize);
    // Hidden on its own account, apart from the detail card, so showing the card does not bring
    // the button up. MenuWatch gets the object, not just the button, so it can switch the whole of
    // it.
    watchLevel.gameObject().setActive(false);
    watch.levelWatch = &watchLevel.gameObject();
    // Hides the card with everything built on it, Play included, until a level's details are to be
    // shown.
    detail.setActive(false);

    // Placed on the panel and not on the detail card, so there is a way back before any level is
    // chosen.
    ui::button(scene, &panel, "Level Back", UiRect::at({0.0f, 0.0f}, {30.0f, 30.0f}, {200.0f, 100.0f}), "BACK",
               "levelsback", &menu, ui::Role::Quiet);
    // The pop-up hangs under this panel, so it can be seen only while the level list is open.
    buildPopUp(b, panel);
}

}  // namespace content::menu_parts
