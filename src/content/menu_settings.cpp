// The settings panel: sound and music switches with their indicators, the
// traffic density slider, the steering settings, the ghost switch and a way to
// support the game; and the first-launch question of how to steer.

#include <string>

#include "content/menu_ghost_switch.hpp"
#include "content/menu_input_settings.hpp"
#include "content/menu_parts.hpp"
#include "content/menu_style.hpp"
#include "content/menu_switch_look.hpp"
#include "content/palette.hpp"
#include "content/sound_bank.hpp"
#include "frontend/demo_script.hpp"
#include "frontend/mainmenu.hpp"
#include "frontend/menu_flow.hpp"
#include "frontend/reset_progress_panel.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/audio/audio.hpp"
#include "platform/time/engine.hpp"
#include "save/save_keys.hpp"

namespace content::menu_parts {
namespace {

using engine::UiRect;

constexpr float kInitialDensity = 40.0f;  // percent; above 60 adds one-way traffic to every ride

// Five rows of touch-sized controls from under the title, 8 apart, above the bottom buttons.
constexpr engine::Vec2 kCardSize{1000.0f, 716.0f};
constexpr float kRowPitch = 104.0f;
constexpr float kFirstRowY = -136.0f;
constexpr float kBottomY = 14.0f;
constexpr float rowY(int n) { return kFirstRowY - kRowPitch * static_cast<float>(n); }

// Places an item by its left edge and its vertical middle, with y counted down from the top of the
// card as a negative number. Items of different height given the same y therefore line up: at -135
// a button 96 high covers 87 to 183 below the top edge, and a caption 50 high covers 110 to 160.
UiRect row(float x, float yFromTop, float width, float height = 96.0f) {
    UiRect r = UiRect::at({0.0f, 1.0f}, {x, yFromTop}, {width, height});
    r.pivot = {0.0f, 0.5f};
    return r;
}

engine::Text& caption(MenuBuild& b, engine::GameObject& card, float x, float y, std::string_view text) {
    // The object's name is made from the text, so two captions with the same text on one card
    // would also share a name.
    return ui::label(b.scene, &card, std::string(text) + " Caption", row(x, y, 170.0f, 50.0f), text, ui::kBodySize,
                     engine::TextAlign::Left, palette::textDim, true);
}

// Asked once on a device with an accelerometer; the settings switch changes it later.
void buildSteeringQuestion(MenuBuild& b, InputSettingsPanel& steering) {
    // modal returns the inner card, which is where the hint and the buttons belong. The dimmed
    // full-screen panel around it is the card's parent.
    engine::GameObject& card =
        ui::modal(b.scene, &b.canvas, "Steering Question", {880.0f, 340.0f}, "How do you want to steer?");
    ui::label(b.scene, &card, "Steering Hint", UiRect::at({0.5f, 1.0f}, {0.0f, -110.0f}, {800.0f, 44.0f}),
              "You can change this later in the settings.", ui::kBodySize, engine::TextAlign::Center,
              palette::textDim);
    // The two buttons send the same commands to the same component as the TILT and BUTTONS pair in
    // the settings, so one handler serves both places. Each is 380 wide with a margin of 40, which
    // leaves a gap of 40 between them on the 880 card.
    ui::button(b.scene, &card, "Steer By Tilt", UiRect::at({0.0f, 0.0f}, {40.0f, 40.0f}, {380.0f, 120.0f}),
               "TILT THE PHONE", "steertilt", &steering, ui::Role::Primary, ui::kBodySize);
    ui::button(b.scene, &card, "Steer By Buttons", UiRect::at({1.0f, 0.0f}, {-40.0f, 40.0f}, {380.0f, 120.0f}),
               "ON-SCREEN BUTTONS", "steerbuttons", &steering, ui::Role::Primary, ui::kBodySize);
    // The parent is the object to switch. Hiding only the card would leave the dimmed layer over
    // the menu.
    engine::GameObject& panel = *card.parent();
    steering.steeringQuestion = &panel;
    panel.setActive(false);  // the steering settings show it at menu start when it is needed
}

// A fresh start of the saved progress, asked twice: the button here, then the question.
void buildResetProgress(MenuBuild& b, engine::GameObject& settingsCard) {
    auto& reset = b.scene.createObject("Reset Progress").addComponent<game::ResetProgressPanel>();
    for (std::string_view key : save::settingKeys) reset.keep.emplace_back(key);
    ui::button(b.scene, &settingsCard, "Reset Progress Button", UiRect::at({0.5f, 0.0f}, {0.0f, kBottomY}, {280.0f, 96.0f}),
               "RESET PROGRESS", "resetprogress", &reset, ui::Role::Danger, ui::kBodySize);
    engine::GameObject& card =
        ui::modal(b.scene, &b.canvas, "Reset Confirmation", {760.0f, 380.0f}, "RESET PROGRESS?");
    ui::label(b.scene, &card, "Body", UiRect::at({0.5f, 0.5f}, {0.0f, 30.0f}, {700.0f, 110.0f}),
              "Cash, bikes, locations, levels and best scores\nstart again; your settings stay.\nThe old progress is kept aside.",
              ui::kBodySize, engine::TextAlign::Center, palette::textDim);
    ui::button(b.scene, &card, "Reset Yes", UiRect::at({0.0f, 0.0f}, {40.0f, 30.0f}, {240.0f, 104.0f}), "RESET",
               "resetyes", &reset, ui::Role::Danger);
    ui::button(b.scene, &card, "Reset No", UiRect::at({1.0f, 0.0f}, {-40.0f, 30.0f}, {240.0f, 104.0f}), "KEEP",
               "resetno", &reset, ui::Role::Primary)
        .defaultFocus = true;
    engine::GameObject& panel = *card.parent();
    reset.confirmation = &panel;
    panel.setActive(false);
}

// The accent bar under a chosen switch, as the ride choices have.
engine::GameObject& underline(MenuBuild& b, engine::GameObject& parent, std::string_view name, const UiRect& around) {
    UiRect bar = around;
    bar.position.y -= around.size.y * 0.5f + 14.0f;
    bar.position.x += around.size.x * 0.2f;
    bar.size = {around.size.x * 0.6f, 8.0f};
    return ui::decor(b.scene, &parent, name, bar, palette::accent).gameObject();
}

// Under a frame: the bar below the button the frame surrounds (the frame's own rect, less its growth).
engine::GameObject& underline(MenuBuild& b, engine::GameObject& frame, std::string_view name) {
    UiRect bar = UiRect::at({0.5f, 0.0f}, {0.0f, -2.0f}, {72.0f, 8.0f});
    bar.pivot = {0.5f, 1.0f};
    return ui::decor(b.scene, &frame, name, bar, palette::accent).gameObject();
}

// A frame behind an OFF button, shown whenever the ON mark is hidden: a switch never shows neither.
void offMark(MenuBuild& b, engine::GameObject& card, std::string_view name, const UiRect& rect,
             engine::GameObject* onMark) {
    engine::Image& frame = ui::selectionFrame(b.scene, &card, name, rect);
    frame.color = palette::textDim;
    // One SwitchLook is added to the card for each switch, so the settings card carries two. It
    // cannot live on the frame, because the frame itself is switched off while the ON mark shows.
    auto& look = card.addComponent<SwitchLook>();
    look.onMark = engine::Ref<engine::GameObject>(onMark);
    look.offMark = engine::Ref<engine::GameObject>(&frame.gameObject());
    frame.gameObject().setActive(false);
}

}  // namespace

void buildSettingsPanel(MenuBuild& b) {
    engine::Scene& scene = b.scene;
    game::mainmenu& menu = b.menu;
    using namespace game::menu;  // the panel names
    engine::GameObject& card = ui::modal(scene, &b.canvas, "Settings Panel", kCardSize, "SETTINGS");
    engine::GameObject& panel = *card.parent();
    menu.menues[kSettingsPanel] = &panel;

    // Audio: the indicators are frames behind the ON buttons (drawn first, so behind).
    constexpr float audioY = rowY(0);
    caption(b, card, 30.0f, audioY, "SOUND");
    menu.menues[kSoundOnIndicator] =
        &ui::selectionFrame(scene, &card, "Sound On", row(180.0f, audioY, 120.0f)).gameObject();
    underline(b, *menu.menues[kSoundOnIndicator], "Sound On Bar");
    ui::button(scene, &card, "Sound On Button", row(180.0f, audioY, 120.0f), "ON", "soundon", &menu);
    offMark(b, card, "Sound Off", row(312.0f, audioY, 120.0f), menu.menues[kSoundOnIndicator].get());
    ui::button(scene, &card, "Sound Off Button", row(312.0f, audioY, 120.0f), "OFF", "soundoff", &menu,
               ui::Role::Quiet);
    caption(b, card, 520.0f, audioY, "MUSIC");
    menu.menues[kMusicOnIndicator] =
        &ui::selectionFrame(scene, &card, "Music On", row(670.0f, audioY, 120.0f)).gameObject();
    ui::button(scene, &card, "Music On Button", row(670.0f, audioY, 120.0f), "ON", "musicon", &menu);
    offMark(b, card, "Music Off", row(802.0f, audioY, 120.0f), menu.menues[kMusicOnIndicator].get());
    ui::button(scene, &card, "Music Off Button", row(802.0f, audioY, 120.0f), "OFF", "musicoff", &menu,
               ui::Role::Quiet);
    // The music switch has two indicators: the frame and the bar under it, like the sound switch's.
    menu.menues[kMusicPlayingIndicator] = &underline(b, card, "Music On Bar", row(670.0f, audioY, 120.0f));
    constexpr float densityY = rowY(1);
    caption(b, card, 30.0f, densityY, "TRAFFIC");
    menu.trafficdensity = &ui::slider(scene, &card, "density", row(220.0f, densityY, 540.0f), 0.0f, 100.0f,
                                      kInitialDensity);
    menu.densitytext = &ui::label(scene, &card, "Density Value", row(790.0f, densityY, 180.0f, 50.0f),
                                  std::to_string(static_cast<int>(kInitialDensity)) + "%", ui::kHeadingSize,
                                  engine::TextAlign::Left, palette::text, true);

    // Steering belongs to the input service; its panel component lives outside the
    // hidden settings panel so it loads the saved values when the menu starts.
    engine::GameObject& steeringObject = scene.createObject("Input Settings");
    auto& click = steeringObject.addComponent<engine::AudioSource>();
    click.clip = SoundBank::get().click;
    click.playOnAwake = false;
    auto& steering = steeringObject.addComponent<InputSettingsPanel>();

    constexpr float steerY = rowY(2);
    caption(b, card, 30.0f, steerY, "STEERING");
    steering.sensitivity = &ui::slider(scene, &card, "sensitivity", row(220.0f, steerY, 540.0f), kMinTiltSensitivity,
                                       kMaxTiltSensitivity, 1.0f);
    steering.sensitivityText = &ui::label(scene, &card, "Sensitivity Value", row(790.0f, steerY, 180.0f, 50.0f), "x1.00",
                                          ui::kHeadingSize, engine::TextAlign::Left, palette::text, true);

    // Steer by tilting (by the keys on a device without a tilt sensor) or by the ride's
    // on-screen buttons; the frame marks the choice. The tilt's zero point sits beside them.
    constexpr float modeY = rowY(3);
    caption(b, card, 30.0f, modeY, "STEER BY");
    steering.tiltSelected =
        &ui::selectionFrame(scene, &card, "Steer Tilt On", row(220.0f, modeY, 160.0f)).gameObject();
    steering.buttonsSelected =
        &ui::selectionFrame(scene, &card, "Steer Buttons On", row(400.0f, modeY, 210.0f)).gameObject();
    engine::Button& tilt = ui::button(scene, &card, "Steer Tilt Button", row(220.0f, modeY, 160.0f), "TILT",
                                      "steertilt", &steering, ui::Role::Secondary, ui::kBodySize);
    if (engine::GameObject* l = tilt.gameObject().child("Label")) steering.tiltLabel = l->getComponent<engine::Text>();
    ui::button(scene, &card, "Steer Buttons Button", row(400.0f, modeY, 210.0f), "BUTTONS", "steerbuttons", &steering,
               ui::Role::Secondary, ui::kBodySize);
    steering.calibrateButton = &ui::button(scene, &card, "Calibrate Tilt", row(650.0f, modeY, 320.0f), "CALIBRATE TILT",
                                           "calibrate", &steering, ui::Role::Secondary, ui::kBodySize);

    buildSteeringQuestion(b, steering);

    // The kept best ride's ghost in a ride, on or off; the calibration's word sits
    // beside it, under its button.
    constexpr float ghostY = rowY(4);
    engine::GameObject& ghostObject = scene.createObject("Ghost Setting");
    auto& ghostClick = ghostObject.addComponent<engine::AudioSource>();
    ghostClick.clip = SoundBank::get().click;
    ghostClick.playOnAwake = false;
    auto& ghost = ghostObject.addComponent<GhostSwitch>();
    caption(b, card, 30.0f, ghostY, "GHOST");
    engine::GameObject& ghostOn = ui::selectionFrame(scene, &card, "Ghost On", row(180.0f, ghostY, 120.0f)).gameObject();
    underline(b, ghostOn, "Ghost On Bar");
    ghost.onMark = engine::Ref<engine::GameObject>(&ghostOn);
    ui::button(scene, &card, "Ghost On Button", row(180.0f, ghostY, 120.0f), "ON", "ghoston", &ghost);
    offMark(b, card, "Ghost Off", row(312.0f, ghostY, 120.0f), &ghostOn);
    ui::button(scene, &card, "Ghost Off Button", row(312.0f, ghostY, 120.0f), "OFF", "ghostoff", &ghost,
               ui::Role::Quiet);
    steering.calibrationText = &ui::label(scene, &card, "Calibration Value", row(650.0f, ghostY, 320.0f, 34.0f), "",
                                          ui::kSmallSize, engine::TextAlign::Center, palette::textDim);

    auto& adverts = panel.addComponent<game::DemoScript>();
    // Offered only when an advert would really show.
    const auto* ads = scene.engine().services().find<engine::AdService>();
    if (ads && ads->hasProvider()) {
        ui::button(scene, &card, "Support Us", UiRect::at({0.0f, 0.0f}, {30.0f, kBottomY}, {320.0f, 96.0f}),
                   "WATCH AN AD", "ShowInterstitial", &adverts, ui::Role::Quiet, ui::kBodySize);
    }
    buildResetProgress(b, card);
    ui::button(scene, &card, "Settings Done", UiRect::at({1.0f, 0.0f}, {-30.0f, kBottomY}, {240.0f, 96.0f}), "DONE",
               "setback", &menu, ui::Role::Primary)
        .defaultFocus = true;
}

}  // namespace content::menu_parts
