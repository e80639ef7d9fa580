// The menu's panel flow: the main panel with the best scores, the mode and
// location choices, the free-ride confirmations and the two message boxes.

#include <algorithm>
#include <array>
#include <string>

#include "content/menu_parts.hpp"
#include "content/menu_style.hpp"
#include "content/menu_watch.hpp"
#include "content/palette.hpp"
#include "content/store_pages.hpp"
#include "frontend/fail_pausecomp.hpp"
#include "frontend/loadingg.hpp"
#include "frontend/main_menu_adds.hpp"
#include "frontend/mainmenu.hpp"
#include "frontend/menu_flow.hpp"
#include "frontend/menu_tables.hpp"
#include "frontend/purchase_panel.hpp"
#include "platform/device/device.hpp"
#include "platform/prefs/settings_store.hpp"
#include "save/save_keys.hpp"
#include "platform/render/render_components.hpp"

namespace content::menu_parts {
namespace {

using engine::Color;
using engine::UiRect;
using engine::Vec2;

// A choice card: a button with a heading and a line under it.
engine::Button& choice(MenuBuild& b, engine::GameObject& parent, std::string_view name, const UiRect& rect,
                       std::string_view heading, std::string_view line, std::string_view command,
                       Color background = ui::roleColor(ui::Role::Secondary), Color textColor = palette::text) {
    // The button is made with an empty caption because its text comes from the two labels laid on
    // it below. Both labels are children of the button, so they move and hide with it.
    engine::Button& button = ui::button(b.scene, &parent, name, rect, "", command, &b.menu);
    // This replaces the colour that came with the button's role. The image is looked up and may be
    // missing, in which case the card keeps the look it was built with.
    if (auto* image = button.gameObject().getComponent<engine::Image>()) image->color = background;
    engine::GameObject* o = &button.gameObject();
    // The anchors give the heading the upper half of the card and the line the lower half, so the
    // split holds for any card size. The -16 is added to the card's width: on a 260 wide mode card
    // both texts get 244.
    ui::label(b.scene, o, "Heading", UiRect{{0.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, -6.0f}, {-16.0f, 0.0f}},
              heading, ui::kHeadingSize, engine::TextAlign::Center, textColor, true);
    ui::label(b.scene, o, "Line", UiRect{{0.0f, 0.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 8.0f}, {-16.0f, 0.0f}},
              line, ui::kSmallSize, engine::TextAlign::Center, textColor);
    return button;
}

// A highlight pair of `modepressed`: the frame behind a choice and the bar under it.
// The frame goes in before the choice so it is drawn behind it.
void highlightFrame(MenuBuild& b, engine::GameObject& parent, int first, const UiRect& around) {
    // Frames start hidden and go into `modepressed` by slot number, where the menu can switch them
    // on. `first` is the even slot of a pair and highlightBar takes the one after it, so one-way
    // with 8 owns 8 and 9. The slot number is also in the object's name.
    engine::Image& frame = ui::selectionFrame(b.scene, &parent, "Selected " + std::to_string(first), around);
    frame.gameObject().setActive(false);
    b.menu.modepressed[static_cast<std::size_t>(first)] = &frame.gameObject();
}

// Works out the bar from the rect of the choice above it, which must have its pivot in the middle,
// as `centred` gives it. A mode card at y 440 and 150 tall ends at 365; the bar's middle lands at
// 440 - 75 - 22 = 343, so with its 10 of height it covers 338 to 348. Its width is 0.6 of the
// card's, here 156.
void highlightBar(MenuBuild& b, engine::GameObject& parent, int first, const UiRect& around) {
    UiRect bar = UiRect::at(around.anchorMin, around.position + Vec2{0.0f, -around.size.y * 0.5f - 22.0f},
                            {around.size.x * 0.6f, 10.0f});
    // The position above is the middle of the bar, so the pivot has to be the middle as well; with
    // another pivot the bar would slide off to one side of its choice.
    bar.pivot = {0.5f, 0.5f};
    engine::Image& mark = ui::decor(b.scene, &parent, "Selected " + std::to_string(first + 1), bar, palette::accent);
    mark.gameObject().setActive(false);
    b.menu.modepressed[static_cast<std::size_t>(first + 1)] = &mark.gameObject();
}

// Gives a rect whose position is its middle instead of the pivot that `UiRect::at` picks. The rows
// of cards count on this to spread evenly about the screen's centre line, and highlightBar counts
// on it to find a card's lower edge.
UiRect centred(Vec2 anchor, Vec2 offset, Vec2 size) {
    UiRect r = UiRect::at(anchor, offset, size);
    r.pivot = {0.5f, 0.5f};
    return r;
}

// `ui::modal` hands back the inner card, while the menu slots and the extra components belong on
// the object around it. Hiding just the card would leave that outer object showing. The parent is
// used without a check, so pass only a card that has one.
engine::GameObject& panelOf(engine::GameObject& card) { return *card.parent(); }

}  // namespace

// Builds the panel from back to front, since later children are drawn over earlier ones. The strip
// for watching kept rides comes last, and the function returns before it when no ride is kept, so
// anything new that must show every time has to go in ahead of that return.
void buildMainPanel(MenuBuild& b) {
    engine::Scene& scene = b.scene;
    game::mainmenu* target = &b.menu;
    engine::GameObject& panel = engine::uiPanel(scene, &b.canvas, "Main Panel", UiRect::fill());
    b.menu.menues[game::menu::kMainPanel] = &panel;
    panel.addComponent<game::MainMenuAdds>();

    // A dark plate under the title: the orange letters would sit on an orange sunset sky.
    ui::decor(scene, &panel, "Title Plate", UiRect::at({0.0f, 1.0f}, {24.0f, -28.0f}, {620.0f, 178.0f}),
              palette::panelDark);
    ui::label(scene, &panel, "Game Title", UiRect::at({0.0f, 1.0f}, {44.0f, -40.0f}, {640.0f, 110.0f}), "LANESPLIT",
              96.0f, engine::TextAlign::Left, palette::accent, true);
    ui::label(scene, &panel, "Game Subtitle", UiRect::at({0.0f, 1.0f}, {48.0f, -146.0f}, {640.0f, 44.0f}),
              "RIDE THE GAPS. BEAT THE TRAFFIC.", ui::kBodySize, engine::TextAlign::Left, palette::text, true);

    // A new player rides through the garage; once a ride is remembered, RIDE AGAIN
    // repeats it at once and the garage is a step aside. The menu shows one set.
    engine::GameObject& first = engine::uiPanel(scene, &panel, "First Ride Buttons", UiRect::fill());
    // Each of the two button sets has its own default focus, RIDE here and RIDE AGAIN in the
    // other. They do not compete as long as one set is shown at a time.
    ui::button(scene, &first, "Play", UiRect::at({0.0f, 0.5f}, {44.0f, 40.0f}, {400.0f, 120.0f}), "RIDE", "garage",
               target, ui::Role::Primary, 46.0f)
        .defaultFocus = true;
    ui::button(scene, &first, "Police Ride", UiRect::at({0.0f, 0.5f}, {44.0f, -92.0f}, {400.0f, 104.0f}),
               "POLICE RIDE", "policemode", target);
    b.menu.firstRideButtons = &first;

    engine::GameObject& again = engine::uiPanel(scene, &panel, "Ride Again Buttons", UiRect::fill());
    // Built without a caption, as a choice card is, because it carries two lines of its own. The
    // lower one starts empty and is handed to the menu as `rideAgainText`, so the remembered ride
    // can be written there later.
    engine::Button& rideAgain = ui::button(scene, &again, "Ride Again",
                                           UiRect::at({0.0f, 0.5f}, {44.0f, 56.0f}, {400.0f, 136.0f}), "", "rideagain",
                                           target, ui::Role::Primary);
    rideAgain.defaultFocus = true;
    engine::GameObject* card = &rideAgain.gameObject();
    ui::label(scene, card, "Heading", UiRect{{0.0f, 0.5f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, -4.0f}, {-16.0f, 0.0f}},
              "RIDE AGAIN", 44.0f, engine::TextAlign::Center, ui::roleTextColor(ui::Role::Primary), true);
    b.menu.rideAgainText = &ui::label(scene, card, "Ride Again Line",
                                      UiRect{{0.0f, 0.0f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 10.0f}, {-16.0f, 0.0f}}, "",
                                      ui::kSmallSize, engine::TextAlign::Center, ui::roleTextColor(ui::Role::Primary), true);
    // The two half-width buttons line up with the wide one above: the first covers 44 to 238, the
    // second 250 to 444, and RIDE AGAIN covers 44 to 444. Change one width and the others have to
    // follow.
    ui::button(scene, &again, "New Ride", UiRect::at({0.0f, 0.5f}, {44.0f, -80.0f}, {194.0f, 104.0f}), "NEW RIDE",
               "garage", target, ui::Role::Secondary, ui::kBodySize);
    ui::button(scene, &again, "Police Ride", UiRect::at({0.0f, 0.5f}, {250.0f, -80.0f}, {194.0f, 104.0f}), "POLICE",
               "policemode", target, ui::Role::Secondary, ui::kBodySize);
    // Starts hidden, so the panel opens with the first-ride set until the menu swaps them. Both
    // sets fill the same area and their buttons overlap, so they must not be shown together.
    again.setActive(false);
    b.menu.rideAgainButtons = &again;
    // SETTINGS and QUIT hang on the panel itself and not on either set, so they stay in place
    // whichever set is shown.
    ui::button(scene, &panel, "Settings", UiRect::at({0.0f, 0.5f}, {44.0f, -212.0f}, {194.0f, 104.0f}), "SETTINGS",
               "setting", target, ui::Role::Quiet, ui::kBodySize);
    engine::Button& quit = ui::button(scene, &panel, "Quit", UiRect::at({0.0f, 0.5f}, {250.0f, -212.0f}, {194.0f, 104.0f}),
                                      "QUIT", "quit", target, ui::Role::Quiet, ui::kBodySize);
    // QUIT is hidden only when a device service is there and says the program cannot quit. With no
    // such service the button stays. It is built either way, so code that looks for it still finds
    // it, inactive.
    if (const auto* device = scene.engine().services().find<engine::Device>(); device && !device->canQuit()) {
        quit.gameObject().setActive(false);
    }
    // Only the store pages this build has; RATE keeps the corner when MORE is not there.
    if (hasMorePage()) {
        // With both pages present the offsets -254 and -30 put the buttons 224 apart; each is 210
        // wide, which leaves a gap of 14.
        ui::button(scene, &panel, "More Games", UiRect::at({1.0f, 0.0f}, {hasRatePage() ? -254.0f : -30.0f, 30.0f}, {210.0f, 100.0f}),
                   "MORE", "more", target, ui::Role::Quiet, ui::kBodySize);
    }
    if (hasRatePage()) {
        ui::button(scene, &panel, "Rate", UiRect::at({1.0f, 0.0f}, {-30.0f, 30.0f}, {210.0f, 100.0f}), "RATE", "rate",
                   target, ui::Role::Quiet, ui::kBodySize);
    }

    // A way whose best ride is kept offers it: WATCH plays it, SAVE writes it to a file.
    // The rows are too close for buttons of touch size, so a strip under them offers
    // one kept ride at a time; its arrows go through them and its row's caption lights.
    const auto* store = scene.engine().services().find<engine::SettingsStore>();
    // Without a settings store no ride counts as kept: the card then stays at its short height and
    // the function ends before the strip.
    const auto kept = [store](std::string_view key) { return store && store->keepsRide(key); };
    // Asked before the card is made, because the card's height depends on it: 330 alone, 434 with
    // the strip. The height goes by `MenuWatch::kWays` and the strip by the keys in `rows`, so
    // both must name the same ways, or the card would have room for a strip that is not built, or
    // a strip with no room.
    const bool anyKept = std::any_of(MenuWatch::kWays.begin(), MenuWatch::kWays.end(), kept);
    constexpr float kStrip = 104.0f;
    engine::GameObject& best = ui::card(scene, &panel, "Best Scores",
                                        UiRect::at({1.0f, 0.5f}, {-30.0f, 30.0f}, {540.0f, 330.0f + (anyKept ? kStrip : 0.0f)}));
    MenuWatch& watch = best.addComponent<MenuWatch>();
    ui::label(scene, &best, "Best Title", UiRect::at({0.5f, 1.0f}, {0.0f, -16.0f}, {500.0f, 50.0f}), "BEST SCORES",
              ui::kHeadingSize, engine::TextAlign::Center, palette::accent, true);
    // `field` points to a member of `mainmenu`, so one loop can fill five separate fields. `key`
    // is the save key of the way; it is also what the store is asked with and what the WATCH and
    // SAVE commands carry.
    struct Row {
        std::string_view caption;
        std::string_view name;
        game::mainmenu::TextRef game::mainmenu::*field;
        std::string_view key;
    };
    const std::array<Row, 5> rows{{
        {"ONE-WAY", "onewayBest", &game::mainmenu::oneway, save::oneway},
        {"TWO-WAY", "twowayBest", &game::mainmenu::twoway, save::twoway},
        {"TIME TRIAL", "timetrialBest", &game::mainmenu::timetrial, save::timetrial},
        {"FREE RIDE", "freemodeBest", &game::mainmenu::freemode, save::freemode},
        {"POLICE", "policemodeBest", &game::mainmenu::policemode, save::policemode},
    }};
    // Rows go down in steps of 48 from -84, so the fifth starts at -276 and, being 44 tall, ends
    // 320 below the card's top, just inside the 330 it has without the strip. A sixth row would
    // need a taller card.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = -84.0f - 48.0f * static_cast<float>(i);
        engine::Text& caption = ui::label(scene, &best, "Best Caption", UiRect::at({0.0f, 1.0f}, {24.0f, y}, {200.0f, 44.0f}),
                                          rows[i].caption, ui::kBodySize, engine::TextAlign::Left, palette::textDim, true);
        engine::Text& value = ui::label(scene, &best, rows[i].name, UiRect::at({1.0f, 1.0f}, {-24.0f, y}, {120.0f, 44.0f}),
                                        "0", ui::kBodySize, engine::TextAlign::Right, palette::text, true);
        b.menu.*(rows[i].field) = &value;
        // Kept rides are added in row order, so the arrows go through them from top to bottom. The
        // caption goes along with the key so that `MenuWatch` can light the row it is on.
        if (kept(rows[i].key)) watch.kept.push_back({std::string(rows[i].key), engine::Ref<engine::Text>(&caption)});
    }
    // The refs to the strip's buttons stay unset in this case, so `MenuWatch` has to cope with an
    // empty list.
    if (watch.kept.empty()) return;
    // The four buttons fill the 540 wide card from 24 to 516, with gaps of 8 between them: 24 to
    // 120, 128 to 288, 296 to 412 and 420 to 516. A wider button means moving those after it.
    const auto inStrip = [](float x, float width) { return UiRect::at({0.0f, 0.0f}, {x, 16.0f}, {width, 96.0f}); };
    // The ride's key is part of the command, after the colon, so WATCH and SAVE start out bound to
    // the first kept ride. The four strip buttons report to `watch` and not to the menu.
    const std::string firstKept = watch.kept.front().key;
    watch.previous = &ui::button(scene, &best, "Watch Previous", inStrip(24.0f, 96.0f), "<", "watchprev", &watch,
                                 ui::Role::Quiet, ui::kHeadingSize).gameObject();
    watch.watchButton = &ui::button(scene, &best, "Watch Best", inStrip(128.0f, 160.0f), "WATCH", "watch:" + firstKept,
                                    &watch, ui::Role::Secondary, ui::kBodySize);
    watch.saveButton = &ui::button(scene, &best, "Save Best", inStrip(296.0f, 116.0f), "SAVE", "savereplay:" + firstKept,
                                   &watch, ui::Role::Quiet, ui::kBodySize);
    watch.next = &ui::button(scene, &best, "Watch Next", inStrip(420.0f, 96.0f), ">", "watchnext", &watch,
                             ui::Role::Quiet, ui::kHeadingSize).gameObject();
    // Has to come last: it needs the list and the refs to the buttons set above. Index 0 exists
    // because an empty list has already returned.
    watch.choose(0);
}

// Offers the mode and the road direction on one panel. Each choice is built as frame, card, bar,
// in that drawing order, and its highlight pair takes the next two slots of `modepressed`: modes
// use 0 to 7, directions 8 to 11. The location panel goes on from 12.
void buildModePanel(MenuBuild& b) {
    engine::Scene& scene = b.scene;
    game::mainmenu* target = &b.menu;
    engine::GameObject& panel = ui::screen(scene, &b.canvas, "Mode Panel", "CHOOSE A RIDE");
    b.menu.menues[game::menu::kModePanel] = &panel;

    // The commands go to the menu exactly as spelt here, odd spellings included, so a change to
    // one must be made where the menu handles it too.
    struct Mode {
        std::string_view name, heading, line, command;
    };
    constexpr std::array<Mode, 4> modes{{
        {"Levels Button", "LEVELS", "15 missions", "level"},
        {"Endless Button", "ENDLESS", "until you crash", "endelss"},
        {"Time Trial Button", "TIME TRIAL", "beat the clock", "timetri"},
        {"Free Ride Button", "FREE RIDE", "no crashes", "freemod"},
    }};
    for (std::size_t i = 0; i < modes.size(); ++i) {
        // Taking 1.5 from the index centres four cards: their middles are at -435, -145, 145 and
        // 435. At 260 wide and 290 apart they leave gaps of 30. A fifth mode would need 2.0 in its
        // place.
        const UiRect rect = centred({0.5f, 0.0f}, {(static_cast<float>(i) - 1.5f) * 290.0f, 440.0f}, {260.0f, 150.0f});
        // Two slots for each mode: LEVELS gets 0 and 1, ENDLESS 2 and 3, TIME TRIAL 4 and 5, FREE
        // RIDE 6 and 7. The order of the table therefore fixes the slots, and moving a row moves
        // its highlight.
        const int first = 2 * static_cast<int>(i);
        highlightFrame(b, panel, first, rect);
        choice(b, panel, modes[i].name, rect, modes[i].heading, modes[i].line, modes[i].command);
        highlightBar(b, panel, first, rect);
    }

    // The band covers 278 to 322, between the bars of the mode cards, which end at 338, and the
    // direction cards, whose top is at 270.
    ui::decor(scene, &panel, "Road Band", centred({0.5f, 0.0f}, {0.0f, 300.0f}, {420.0f, 44.0f}),
              Color{palette::panelDark.r, palette::panelDark.g, palette::panelDark.b, 0.85f});
    ui::label(scene, &panel, "Road Caption", centred({0.5f, 0.0f}, {0.0f, 300.0f}, {420.0f, 44.0f}),
              "ROAD (NOT FOR LEVELS)", ui::kBodySize, engine::TextAlign::Center, palette::text, true);
    struct Direction {
        std::string_view name, heading, line, command;
        int first;
    };
    constexpr std::array<Direction, 2> directions{{
        {"oneway", "ONE-WAY", "all traffic your way", "onew", 8},
        {"twoway", "TWO-WAY", "oncoming lanes", "twow", 10},
    }};
    for (std::size_t i = 0; i < directions.size(); ++i) {
        const UiRect rect = centred({0.5f, 0.0f}, {(static_cast<float>(i) - 0.5f) * 340.0f, 210.0f}, {310.0f, 120.0f});
        highlightFrame(b, panel, directions[i].first, rect);
        engine::Button& button = choice(b, panel, directions[i].name, rect, directions[i].heading, directions[i].line,
                                        directions[i].command);
        // The pulse is set up but switched off, so neither direction moves at first. The animator
        // on the same button goes to the menu by index, 0 for one-way and 1 for two-way, so the
        // menu can start it.
        auto& pulse = button.gameObject().addComponent<engine::Animation>();
        pulse.clip = "pulse";
        pulse.setEnabled(false);
        b.menu.modeupdown[i] = &button.gameObject().addComponent<engine::Animator>();
        highlightBar(b, panel, directions[i].first, rect);
    }

    // NEXT cannot be pressed at first, so the player has to choose before going on; the menu gets
    // it as `nextbutton[0]` to open it. The location panel's RIDE is the second of the two.
    engine::Button& next = ui::button(scene, &panel, "Mode Next", UiRect::at({1.0f, 0.0f}, {-30.0f, 30.0f}, {260.0f, 110.0f}),
                                      "NEXT", "nextbtn", target, ui::Role::Primary, ui::kHeadingSize);
    next.interactable = false;
    next.defaultFocus = true;
    b.menu.nextbutton[0] = &next;
    ui::button(scene, &panel, "Mode Back", UiRect::at({0.0f, 0.0f}, {30.0f, 30.0f}, {200.0f, 100.0f}), "BACK",
               "backmode", target, ui::Role::Quiet);
}

// Each place is built from back to front: frame, card, name strip and labels, bar, and last the
// lock overlay with its price and BUY button. The overlay must come after the card, or the card
// would be drawn over it and could take the press.
void buildLocationPanel(MenuBuild& b) {
    engine::Scene& scene = b.scene;
    game::mainmenu* target = &b.menu;
    engine::GameObject& panel = ui::screen(scene, &b.canvas, "Location Panel", "CHOOSE A LOCATION");
    b.menu.menues[game::menu::kLocationPanel] = &panel;

    struct Place {
        std::string_view name, heading, line, command;
        Color ground;
        int highlight;  // first of the pair; -1 for water, which rides at once
        int lock;       // `location_Lock` slot; -1 for grass, which is free
    };
    // Highlights go on from the directions at 12, in pairs up to 19, so `modepressed` needs at
    // least 20 entries. The lock numbers index both `kLocationPrices` and `location_Lock`, so
    // those two must keep the same order.
    const std::array<Place, 5> places{{
        {"Grass Button", "GRASS", "green fields", "grass", palette::grassGround, 12, -1},
        {"Desert Button", "DESERT", "dust and rock", "desert", palette::desertGround, 14, 0},
        {"Snow Button", "SNOW", "icy mountain pass", "snow", palette::snowGround, 16, 1},
        {"Autumn Button", "AUTUMN", "falling leaves", "autum", palette::autumnGround, 18, 2},
        {"Water Button", "WATER", "rides at once", "water", palette::waterGround, -1, 3},
    }};
    for (const Place& place : places) {
        // The index comes from the element's address, which works because the loop takes each
        // place by reference; with a copy the subtraction would mean nothing. The middles are at
        // -476, -238, 0, 238 and 476, and 214 wide cards leave gaps of 24.
        const float x = (static_cast<float>(&place - places.data()) - 2.0f) * 238.0f;
        const UiRect rect = centred({0.5f, 0.0f}, {x, 400.0f}, {214.0f, 240.0f});
        // The -1 has to be caught here: highlightFrame casts the slot to an unsigned index, which
        // would turn it into a huge one.
        if (place.highlight >= 0) highlightFrame(b, panel, place.highlight, rect);
        engine::Button& card = ui::button(scene, &panel, place.name, rect, "", place.command, target);
        if (auto* image = card.gameObject().getComponent<engine::Image>()) image->color = place.ground;
        // The name sits on a dark strip so it reads on every ground colour.
        ui::decor(scene, &card.gameObject(), "Name Strip",
                  UiRect{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 10.0f}, {-20.0f, 84.0f}},
                  palette::panelDark);
        ui::label(scene, &card.gameObject(), "Name", UiRect{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 46.0f}, {-20.0f, 44.0f}},
                  place.heading, ui::kHeadingSize, engine::TextAlign::Center, palette::text, true);
        ui::label(scene, &card.gameObject(), "Line", UiRect{{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 14.0f}, {-20.0f, 32.0f}},
                  place.line, ui::kSmallSize, engine::TextAlign::Center, palette::textDim);
        if (place.highlight >= 0) highlightBar(b, panel, place.highlight, rect);
        // Ends the turn for a free place, since the rest of the loop body is the lock. Anything
        // meant for every place must go above this line.
        if (place.lock < 0) continue;

        // Over the card, so a locked place cannot be picked; the buy button is the way in.
        const game::menu::LocationPrice& price = game::menu::kLocationPrices[static_cast<std::size_t>(place.lock)];
        // The ground colour still shows through, and the name says what is for sale.
        engine::GameObject& lock = ui::card(scene, &panel, std::string(place.heading) + " Lock", rect,
                                            Color{0.05f, 0.06f, 0.09f, 0.55f}, true);
        ui::decor(scene, &lock, "Name Strip", UiRect::at({0.5f, 1.0f}, {0.0f, -10.0f}, {194.0f, 86.0f}),
                  palette::panelDark);
        ui::label(scene, &lock, "Name", UiRect::at({0.5f, 1.0f}, {0.0f, -12.0f}, {190.0f, 44.0f}), place.heading,
                  ui::kHeadingSize, engine::TextAlign::Center, palette::text, true);
        ui::label(scene, &lock, "Locked", UiRect::at({0.5f, 1.0f}, {0.0f, -56.0f}, {190.0f, 30.0f}), "LOCKED",
                  ui::kSmallSize, engine::TextAlign::Center, palette::bad, true);
        ui::decor(scene, &lock, "Price Strip", UiRect::at({0.5f, 0.0f}, {0.0f, 116.0f}, {194.0f, 40.0f}),
                  palette::panelDark);
        // The coin covers -79 to -45 about the middle of the card and the price label begins at
        // -45, so the two sit side by side. Both lie on the strip that runs from 116 to 156.
        ui::decor(scene, &lock, "Coin", UiRect::at({0.5f, 0.0f}, {-62.0f, 119.0f}, {34.0f, 34.0f}), palette::coinGold,
                  "circle");
        ui::label(scene, &lock, "Price", UiRect::at({0.5f, 0.0f}, {20.0f, 114.0f}, {130.0f, 44.0f}),
                  std::to_string(price.price), ui::kHeadingSize, engine::TextAlign::Center, palette::coinGold, true);
        // The command and the price come from the same table entry as the label above, so the
        // card, the question and the price tag cannot show different sums.
        buyButton(b, lock, "Buy", UiRect::at({0.5f, 0.0f}, {0.0f, 14.0f}, {180.0f, 96.0f}), price.command,
                  place.heading, price.price);
        // The menu gets the whole overlay, price and BUY button included, so hiding this one
        // object uncovers the card beneath.
        b.menu.location_Lock[static_cast<std::size_t>(place.lock)] = &lock;
    }

    engine::Button& next = ui::button(scene, &panel, "Location Next",
                                      UiRect::at({1.0f, 0.0f}, {-30.0f, 30.0f}, {260.0f, 110.0f}), "RIDE", "locNext",
                                      target, ui::Role::Primary, ui::kHeadingSize);
    next.interactable = false;
    next.defaultFocus = true;
    b.menu.nextbutton[1] = &next;
    ui::button(scene, &panel, "Location Back", UiRect::at({0.0f, 0.0f}, {30.0f, 30.0f}, {200.0f, 100.0f}), "BACK",
               "backlocation", target, ui::Role::Quiet);
}

// Builds two boxes that differ only in their texts, slots and commands. The second set of commands
// has an extra letter at the end, which is how the menu can tell which box was answered. The back
// commands are also listed for the back key in buildMenuScene.
void buildFreeRidePanels(MenuBuild& b) {
    struct FreeRide {
        std::size_t slot;
        std::string_view name, title, road, ok, back;
    };
    constexpr std::array<FreeRide, 2> rides{{
        {6, "Free Ride One-Way", "FREE RIDE: ONE-WAY", "All traffic rides your way.", "timetrailok", "freerride"},
        {16, "Free Ride Two-Way", "FREE RIDE: TWO-WAY", "Oncoming traffic in the left lanes.", "timetrailokK",
         "freerridee"},
    }};
    for (const FreeRide& ride : rides) {
        engine::GameObject& card = ui::modal(b.scene, &b.canvas, ride.name, {760.0f, 440.0f}, ride.title);
        ui::label(b.scene, &card, "Body", UiRect::at({0.5f, 0.5f}, {0.0f, 40.0f}, {680.0f, 150.0f}),
                  std::string(ride.road) + "\nNo clock and no crashes: traffic only slows you.\nRide as long as you like.",
                  ui::kBodySize, engine::TextAlign::Center, palette::text);
        ui::button(b.scene, &card, "Free Ride Go", UiRect::at({1.0f, 0.0f}, {-30.0f, 30.0f}, {360.0f, 104.0f}),
                   "CHOOSE LOCATION", ride.ok, &b.menu, ui::Role::Primary, ui::kBodySize + 2.0f)
            .defaultFocus = true;
        ui::button(b.scene, &card, "Free Ride Back", UiRect::at({0.0f, 0.0f}, {30.0f, 30.0f}, {200.0f, 104.0f}), "BACK",
                   ride.back, &b.menu, ui::Role::Quiet);
        b.menu.menues[ride.slot] = &panelOf(card);
    }
}

// Builds three boxes with two owners. The refusal and the quit question go into the menu's slots,
// while the purchase question belongs to `PurchasePanel`, which also gets the refusal's text so
// that it can reword it.
void buildMessagePanels(MenuBuild& b) {
    game::mainmenu* target = &b.menu;

    engine::GameObject& cash = ui::modal(b.scene, &b.canvas, "Purchase Message", {680.0f, 380.0f}, "NOT ENOUGH CASH");
    b.purchases.shortText = &ui::label(b.scene, &cash, "Body", UiRect::at({0.5f, 0.5f}, {0.0f, 30.0f}, {600.0f, 110.0f}),
                                       "Ride, pass close and bank your score,\nthen come back for it.", ui::kBodySize,
                                       engine::TextAlign::Center, palette::text);
    ui::button(b.scene, &cash, "Purchase Okay", UiRect::at({0.5f, 0.0f}, {0.0f, 30.0f}, {240.0f, 104.0f}), "OK", "okay",
               target, ui::Role::Primary)
        .defaultFocus = true;
    // A refused purchase is the moment an advert can offer something instead.
    panelOf(cash).addComponent<game::FAilPausecomp>();
    b.menu.menues[game::menu::kPurchaseMessage] = &panelOf(cash);

    // Cash is spent only after a second, deliberate press.
    engine::GameObject& buy = ui::modal(b.scene, &b.canvas, "Purchase Question", {680.0f, 380.0f}, "BUY IT?");
    b.purchases.questionText = &ui::label(b.scene, &buy, "Body", UiRect::at({0.5f, 0.5f}, {0.0f, 30.0f}, {620.0f, 110.0f}),
                                          "", ui::kBodySize, engine::TextAlign::Center, palette::text);
    ui::button(b.scene, &buy, "Buy Yes", UiRect::at({0.0f, 0.0f}, {40.0f, 30.0f}, {240.0f, 104.0f}), "BUY", "buyyes",
               &b.purchases, ui::Role::Primary);
    // Spending waits for a deliberate step: the keys start on NO.
    ui::button(b.scene, &buy, "Buy No", UiRect::at({1.0f, 0.0f}, {-40.0f, 30.0f}, {240.0f, 104.0f}), "NO", "buyno",
               &b.purchases, ui::Role::Quiet)
        .defaultFocus = true;
    // This box has no slot in `menues`, so the loop at the end of buildMenuScene does not close
    // it; it has to be hidden here or the menu would open with it showing.
    b.purchases.question = &panelOf(buy);
    panelOf(buy).setActive(false);

    engine::GameObject& quit = ui::modal(b.scene, &b.canvas, "Quit Confirmation", {640.0f, 360.0f}, "QUIT LANESPLIT?");
    ui::label(b.scene, &quit, "Body", UiRect::at({0.5f, 0.5f}, {0.0f, 30.0f}, {560.0f, 60.0f}),
              "Your progress is saved.", ui::kBodySize, engine::TextAlign::Center, palette::textDim);
    // As with the purchase, the keys start on NO, so a hasty press of the confirm key does not end
    // the game.
    ui::button(b.scene, &quit, "Quit Yes", UiRect::at({0.0f, 0.0f}, {40.0f, 30.0f}, {240.0f, 104.0f}), "YES", "yes",
               target, ui::Role::Danger);
    ui::button(b.scene, &quit, "Quit No", UiRect::at({1.0f, 0.0f}, {-40.0f, 30.0f}, {240.0f, 104.0f}), "NO", "no",
               target, ui::Role::Primary)
        .defaultFocus = true;
    panelOf(quit).addComponent<game::Loadingg>();
    b.menu.menues[game::menu::kQuitConfirmation] = &panelOf(quit);
}

}  // namespace content::menu_parts
