// The heads-up display (score, distance, speed, countdown, counters, course bar)
// and the two on-screen control sets with their pedals and, for players who
// chose them over tilting, the steer buttons.

#include <string>
#include <tuple>

#include "bike/carcontroller.hpp"
#include "bike/carhorn.hpp"
#include "bike/player_bike_control.hpp"
#include "bike/speeddown.hpp"
#include "content/palette.hpp"
#include "content/ride_parts.hpp"
#include "content/ride_steer_button.hpp"
#include "content/ride_tuning.hpp"
#include "content/sound_bank.hpp"
#include "platform/audio/audio.hpp"
#include "platform/input/input.hpp"
#include "platform/time/engine.hpp"
#include "platform/ui/ui_builder.hpp"
#include "ride/game_play_controller.hpp"

namespace content::ride {
namespace {

namespace tune = ride_tuning;
namespace pal = palette;
using engine::Color;
using engine::GameObject;
using engine::UiRect;
using engine::Vec2;

// The alpha of 0.62 lets the ride show through the stat boxes; the text on them is drawn with
// colours of its own.
constexpr Color kBox{0.05f, 0.07f, 0.11f, 0.62f};
constexpr Color kPressed{0.55f, 0.55f, 0.55f, 1.0f};

// Returns the text component itself, so a caller can keep a pointer to it and change the value
// later. An empty tag leaves the object untagged, which suits labels that are reached by pointer
// and not by a tag search.
engine::Text& taggedLabel(engine::Scene& scene, GameObject* parent, std::string_view name, std::string_view tag,
                          const UiRect& rect, std::string_view text, float size, engine::TextAlign align,
                          Color color = pal::text) {
    engine::Text& t = engine::uiText(scene, parent, name, rect, text, size, align, color);
    t.bold = true;
    if (!tag.empty()) t.gameObject().setTag(std::string(tag));
    return t;
}

// A dark box with a small caption and one big value; the value's object is named `valueName`.
engine::Text& statBox(engine::Scene& scene, GameObject* parent, std::string_view name, std::string_view valueName,
                      std::string_view tag, const UiRect& rect, std::string_view caption, std::string_view value,
                      float size, float captionSize = 22.0f) {
    // The panel's image takes no raycasts, so a readout doesn't catch touches meant for something
    // else. The returned text is the value and not the box: whoever wants to hide the whole
    // readout has to go up to its parent.
    GameObject& box = engine::uiPanel(scene, parent, name, rect, kBox);
    if (auto* image = box.getComponent<engine::Image>()) {
        image->sprite = "rounded";
        image->raycastTarget = false;
    }
    // Caption and value share the box by fractions of its height, and the two strips overlap a
    // little. In a box 104 high the caption spans about 64 to 104 and the value 0 to about 73,
    // each centred in its own strip.
    engine::uiText(scene, &box, "caption", UiRect::stretch({0.0f, 0.62f}, {1.0f, 1.0f}), caption, captionSize,
                   engine::TextAlign::Center, pal::textDim);
    return taggedLabel(scene, &box, valueName, tag, UiRect::stretch({0.0f, 0.0f}, {1.0f, 0.7f}), value, size,
                       engine::TextAlign::Center);
}

// The button is created with an empty command and no target. What a press does comes from a
// component the caller adds to the same object, or from a command and target set afterwards, as
// for the wheelie button.
engine::Button& pedal(engine::Scene& scene, GameObject* parent, std::string_view name, const UiRect& rect,
                      std::string_view label, Color color) {
    engine::Button& button = engine::uiButton(scene, parent, name, rect, label, "", nullptr, color);
    button.pressedColor = kPressed;
    if (auto* image = button.gameObject().getComponent<engine::Image>()) image->sprite = "rounded";
    if (GameObject* text = button.gameObject().child("Label")) {
        if (auto* t = text->getComponent<engine::Text>()) {
            t->fontSize = 30.0f;
            t->bold = true;
        }
    }
    return button;
}

// The source must not play on awake, or the sound would start when its control set is switched on
// instead of when the pedal is pressed. Looping is for a sound that lasts, like the horn; the
// brake plays its clip once through.
engine::AudioSource& pedalSound(GameObject& o, const engine::AudioClipRef& clip, bool loop) {
    auto& source = o.addComponent<engine::AudioSource>();
    source.clip = clip;
    source.loop = loop;
    source.playOnAwake = false;
    return source;
}

}  // namespace

// Fills in the controller's HUD pointers as it builds. The controller's timerCount and the static
// twoway flag are read once here, so both must hold their values for this ride before the call.
void buildRideHud(RideBuild& b) {
    engine::Scene& scene = b.scene;
    auto& c = b.controller;
    GameObject* canvas = &engine::uiCanvas(scene, "HUD", 0).gameObject();
    GameObject& hud = engine::uiPanel(scene, canvas, "RidePanel", UiRect::fill());
    b.hud = &hud;
    c.menues[game::kHudPanel] = &hud;

    // The top row: the score at the left, distance and speed side by side in the
    // middle. The road and the bike below stay clear of numbers in every view.
    statBox(scene, &hud, "score", "soc", "soc", UiRect::at({0.0f, 1.0f}, {16.0f, -16.0f}, {230.0f, 104.0f}), "SCORE",
            "0", 48.0f);
    statBox(scene, &hud, "distance", "displaydis", "displaydis",
            UiRect::at({0.5f, 1.0f}, {-136.0f, -16.0f}, {260.0f, 104.0f}), "DISTANCE", "0 KM", 48.0f);
    statBox(scene, &hud, "speedometer", "spe", "spe", UiRect::at({0.5f, 1.0f}, {136.0f, -16.0f}, {260.0f, 104.0f}),
            "SPEED", "40 KM/H", 48.0f);
    engine::Text& timer =
        taggedLabel(scene, &hud, "TIMERtxt", "timermodetxt", UiRect::at({0.5f, 1.0f}, {0.0f, -124.0f}, {260.0f, 56.0f}),
                    std::to_string(c.timerCount) + " s", 44.0f, engine::TextAlign::Center, pal::accent);
    c.TIMERtxt = &timer;

    // Counters at the top right, under the pause and camera buttons, leaving the
    // right edge above the pedals to the steer button. Each shows only where it
    // can count: oncoming traffic is counted on the endless two-way road alone.
    const Vec2 counter{170.0f, 76.0f};
    // Columns count leftwards from the right edge and rows downwards, with gaps of 6 and 8 between
    // boxes. Column 1, row 1 gives x = -16 - 176 = -192 and y = -120 - 84 = -204.
    const auto counterAt = [&counter](int column, int row) {
        return UiRect::at({1.0f, 1.0f}, {-16.0f - (counter.x + 6.0f) * static_cast<float>(column),
                                         -120.0f - 84.0f * static_cast<float>(row)},
                          counter);
    };
    // These counters carry no tag; the controller gets at them through the pointers stored here.
    c.closecall = &statBox(scene, &hud, "closecalls", "closecall", "", counterAt(1, 0), "CLOSE CALLS", "0", 34.0f, 19.0f);
    c.above100km = &statBox(scene, &hud, "over100", "above100km", "", counterAt(0, 0), "OVER 100 KM/H", "0", 34.0f, 19.0f);
    c.oppDir = &statBox(scene, &hud, "oncoming", "oppDir", "", counterAt(1, 1), "ONCOMING", "0", 34.0f, 19.0f);
    // The stored pointer is the value text, so its parent, the box, is switched off to take the
    // caption and background away with it.
    if (engine::GameObject* box = c.oppDir->gameObject().parent()) box->setActive(game::GamePlayController::twoway);

    // The course bar of the levels: progress 0 … 300 with the level's gates on it.
    engine::Slider& course =
        engine::uiSlider(scene, &hud, "checkpoint", UiRect::at({0.5f, 1.0f}, {0.0f, -190.0f}, {620.0f, 26.0f}), 0.0f,
                         tune::kCourseMax, 0.0f);
    // The bar only displays progress: the player can't drag it, and its image lets touches
    // through.
    course.interactable = false;
    course.gameObject().setTag("checkpoint");
    if (auto* image = course.gameObject().getComponent<engine::Image>()) image->raycastTarget = false;
    // The fill grows with the progress, under the gates drawn next.
    engine::Image& fill = engine::uiImage(scene, &course.gameObject(), "progress", UiRect::fill(3.0f), pal::accent);
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.raycastTarget = false;
    // The handler below runs only when the value changes, so the empty state that matches the
    // slider's starting value of 0 is set by hand.
    fill.setFillAmount(0.0f);
    // The handler outlives this function, so it holds checked references instead of the local ones
    // and does nothing if either object is gone. The normalized value turns progress into a share
    // of the bar: 150 out of 300 fills half.
    course.valueChanged.subscribe([fillRef = engine::Ref<engine::Image>(&fill),
                                   bar = engine::Ref<engine::Slider>(&course)](const void*, const float&) {
        const engine::Slider* owner = bar.get();
        if (engine::Image* f = fillRef.get(); f && owner) f->setFillAmount(owner->normalizedValue());
    });
    c.checkpoint = &course;
    b.courseBar = &course.gameObject();
    buildRideLevels(b, course.gameObject());
}

// Builds two complete control sets: the first is wired to bike 0, the second to the bikes after
// it. The bikes must be built before this runs, and each one present must already have its
// playerBIKEControl, because the wheelie meter is written straight into it.
void buildRideControls(RideBuild& b) {
    engine::Scene& scene = b.scene;
    auto& c = b.controller;
    const SoundBank& sounds = SoundBank::get();
    const auto* input = scene.engine().services().find<engine::Input>();
    // Without an input service the steer buttons stay hidden, just as they do for tilting.
    const bool steerByButtons = input && input->steeringMode() == engine::SteeringMode::Buttons;
    b.steerByButtons = steerByButtons;
    for (int set = 0; set < 2; ++set) {
        engine::Canvas& canvas = engine::uiCanvas(scene, set == 0 ? "Controls0" : "Controls1", 2);
        GameObject* root = &canvas.gameObject();

        engine::Button& brake = pedal(scene, root, "brake", UiRect::at({0.0f, 0.0f}, {28.0f, 28.0f}, {190.0f, 230.0f}),
                                      "BRAKE", Color{0.78f, 0.20f, 0.18f, 0.92f});
        brake.gameObject().addComponent<game::speeddown>();
        // The pedal carries the brake sound itself, so the one name serves the pedal and the sound.
        pedalSound(brake.gameObject(), sounds.brake, false);

        engine::Button& throttle =
            pedal(scene, root, "throttle", UiRect::at({1.0f, 0.0f}, {-28.0f, 28.0f}, {190.0f, 230.0f}), "GAS",
                  Color{0.22f, 0.70f, 0.34f, 0.92f});
        throttle.gameObject().addComponent<game::carcontroller>();
        // The controller has room for one throttle object, and it gets the first set's.
        if (set == 0) c.speede = &throttle.gameObject();

        engine::Button& horn = pedal(scene, root, "horn", UiRect::at({1.0f, 0.0f}, {-236.0f, 28.0f}, {140.0f, 140.0f}),
                                     "HORN", Color{0.96f, 0.66f, 0.14f, 0.92f});
        horn.gameObject().addComponent<game::carhorn>();
        if (GameObject* text = horn.gameObject().child("Label")) text->getComponent<engine::Text>()->color = pal::panelDark;
        pedalSound(horn.gameObject(), sounds.horn, true);

        engine::Button& wheelie =
            pedal(scene, root, "wheelie", UiRect::at({0.0f, 0.0f}, {236.0f, 28.0f}, {140.0f, 140.0f}), "WHEELIE",
                  Color{0.20f, 0.44f, 0.86f, 0.92f});
        // The command is only a name here; it needs a target, which the first set receives further
        // down.
        wheelie.command = "wheeler";
        if (auto* label = wheelie.gameObject().child("Label")) label->getComponent<engine::Text>()->fontSize = 24.0f;
        // Sits just above the wheelie button, which ends at 28 + 140 = 168, leaving a gap of 10.
        GameObject& frame = engine::uiPanel(scene, root, "wheeliemeterframe",
                                            UiRect::at({0.0f, 0.0f}, {236.0f, 178.0f}, {140.0f, 20.0f}),
                                            Color{0.05f, 0.07f, 0.11f, 0.8f});
        engine::Image& meter = engine::uiImage(scene, &frame, "wheeliemeter", UiRect::fill(2.0f), pal::accent);
        meter.fillMethod = engine::FillMethod::Horizontal;
        meter.raycastTarget = false;

        // Both buttons send their command to the ride controller. The commands are plain strings,
        // so the compiler won't notice if a spelling here stops matching the controller's.
        for (auto [name, label, command, x] :
             {std::tuple{"camera", "CAM", "chnageCamera", -116.0f}, std::tuple{"pausebutton", "II", "pause", -16.0f}}) {
            engine::Button& button =
                engine::uiButton(scene, root, name, UiRect::at({1.0f, 1.0f}, {x, -16.0f}, {90.0f, 90.0f}), label,
                                 command, &c, Color{0.13f, 0.16f, 0.22f, 0.85f});
            button.pressedColor = kPressed;
            if (auto* image = button.gameObject().getComponent<engine::Image>()) image->sprite = "rounded";
        }

        // The steer buttons exist in both sets, shown when the player steers by
        // buttons (chosen in the menu, so known when the ride is built).
        for (auto [name, label, direction, anchorX, x] :
             {std::tuple{"steerleft", "<", -1, 0.0f, 28.0f}, std::tuple{"steerright", ">", 1, 1.0f, -28.0f}}) {
            // The pedals below end at 28 + 230 = 258, so a bottom edge of 272 keeps the steer
            // buttons 14 clear of them.
            engine::Button& steer = pedal(scene, root, name, UiRect::at({anchorX, 0.0f}, {x, 272.0f}, {190.0f, 140.0f}),
                                          label, Color{0.30f, 0.36f, 0.48f, 0.85f});
            if (GameObject* text = steer.gameObject().child("Label")) {
                text->getComponent<engine::Text>()->fontSize = 64.0f;
            }
            steer.gameObject().addComponent<SteerButton>().direction = direction;
            // Hidden buttons are still built, so both sets have the same objects whichever way of
            // steering was chosen.
            steer.gameObject().setActive(steerByButtons);
        }

        if (set == 0) {
            // Bike 0 rides without wheelies: set-up hides these three.
            c.JUMPBTN = {&wheelie.gameObject(), &frame, &meter.gameObject()};
            // With no bike 0 the button simply keeps no target and the meter stays unattached.
            if (GameObject* bike = b.bikes[0]) {
                wheelie.target = engine::Ref<engine::Component>(bike->getComponent<game::playerBIKEControl>());
                bike->getComponent<game::playerBIKEControl>()->filljum = &meter;
            }
        } else {
            // One button and one meter serve all the later bikes. No target is set here because
            // the bike isn't singled out at this point; the button is handed on through the build
            // record instead.
            b.wheelieButtons.push_back(&wheelie);
            b.wheelieMeter = &meter;
            for (std::size_t i = 1; i < b.bikes.size(); ++i) {
                if (GameObject* bike = b.bikes[i]) bike->getComponent<game::playerBIKEControl>()->filljum = &meter;
            }
        }
        c.canvas[static_cast<std::size_t>(set)] = root;
        // Both sets end up switched off, so no controls show until one of the stored canvases is
        // activated.
        root->setActive(false);
    }
}

}  // namespace content::ride
