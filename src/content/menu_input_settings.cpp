/*
 * Carries the steering settings between the settings store, the input service and the panel's
 * widgets. At start the stored values go into the service, and the slider and labels are filled
 * from there. Afterwards slider moves and button commands change the service first and then the
 * store, if there is one. The labels and highlights are drawn from the service alone, so they show
 * the values in force even when nothing could be saved.
 */
#include "content/menu_input_settings.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "content/palette.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/settings_store.hpp"
#include "save/save_keys.hpp"

namespace content {

void loadInputSettings(const engine::SettingsStore& store, engine::Input& input) {
    // Missing, or a string there that is not ours: the service keeps its own value.
    if (auto s = save::readThousandths(store, save::tiltSensitivity)) {
        // A zero or negative gain would leave the bike unsteerable.
        input.sensitivity = std::clamp(*s, kMinTiltSensitivity, kMaxTiltSensitivity);
    }
    if (auto c = save::readThousandths(store, save::tiltCalibration)) {
        input.calibrationOffset = std::clamp(*c, -engine::Input::kMaxTilt, engine::Input::kMaxTilt);
    }
    const std::string mode = save::readText(store, save::steering);
    if (mode == kSteerByTilt) input.setSteeringMode(engine::SteeringMode::Tilt);
    if (mode == kSteerByButtons) input.setSteeringMode(engine::SteeringMode::Buttons);
}

// Without an accelerometer the answer is false, even when no mode is stored.
bool needsSteeringChoice(const engine::SettingsStore& store, const engine::Input& input) {
    return input.hasAccelerometer() && !store.lookup(save::steering);
}

void InputSettingsPanel::start() {
    engine::Input* input = findService<engine::Input>();
    if (!input) return;
    const auto* store = findService<engine::SettingsStore>();
    // Loading comes first because the question, the slider and the labels below all read the
    // service.
    if (store) loadInputSettings(*store, *input);
    if (engine::GameObject* question = steeringQuestion.get()) {
        // With no store the question is hidden too, and the service's own mode stands.
        question->setActive(store && needsSteeringChoice(*store, *input));
    }
    // The limits go in before the value, so the value is never set against the slider's former
    // range.
    if (engine::Slider* s = sensitivity.get()) {
        s->minValue = kMinTiltSensitivity;
        s->maxValue = kMaxTiltSensitivity;
        s->setValue(input->sensitivity);
    }
    // As long as the slider holds the value just given, the first update finds no difference and
    // writes nothing.
    appliedSensitivity_ = engine::toThousandths(input->sensitivity);
    showValues(*input);
}

void InputSettingsPanel::update() {
    engine::Input* input = findService<engine::Input>();
    if (!input) return;
    if (const engine::Slider* s = sensitivity.get()) {
        const int milli = engine::toThousandths(s->value());
        // Comparing whole thousandths keeps tiny moves out of the store: 1.2501 and 1.2504 both
        // come to 1250. On a change the service takes the slider's exact value, the store the
        // thousandths.
        if (milli != appliedSensitivity_) {
            appliedSensitivity_ = milli;
            input->sensitivity = s->value();
            if (auto* store = findService<engine::SettingsStore>()) store->setInt(save::tiltSensitivity, milli);
        }
    }
    showValues(*input);
}

void InputSettingsPanel::onCommand(std::string_view command) {
    if (command == "calibrate") calibrate();
    if (command == "steertilt") steertilt();
    if (command == "steerbuttons") steerbuttons();
}

void InputSettingsPanel::chooseSteering(engine::SteeringMode mode) {
    engine::Input* input = findService<engine::Input>();
    // Without an input service the choice is dropped: nothing is stored and the question stays
    // open.
    if (!input) return;
    input->setSteeringMode(mode);
    if (auto* store = findService<engine::SettingsStore>()) {
        // Any mode other than Buttons is stored as tilt.
        store->setString(save::steering, mode == engine::SteeringMode::Buttons ? kSteerByButtons : kSteerByTilt);
    }
    if (engine::GameObject* question = steeringQuestion.get()) question->setActive(false);
    playClick();
    showValues(*input);
}

void InputSettingsPanel::playClick() {
    const auto* store = findService<engine::SettingsStore>();
    // The click needs both the sound setting to be on and an AudioSource on this panel's own
    // object.
    if (store && save::readText(*store, save::sound) == save::on) {
        if (auto* click = gameObject().getComponent<engine::AudioSource>()) click->play();
    }
}

void InputSettingsPanel::calibrate() {
    engine::Input* input = findService<engine::Input>();
    if (!input) return;
    // These are the limits loadInputSettings uses, so a zero point saved here is not cut down when
    // it is loaded again.
    input->calibrationOffset = std::clamp(input->rawAcceleration().x, -engine::Input::kMaxTilt, engine::Input::kMaxTilt);
    if (auto* store = findService<engine::SettingsStore>()) {
        store->setInt(save::tiltCalibration, engine::toThousandths(input->calibrationOffset));
    }
    playClick();
    showValues(*input);
}

void InputSettingsPanel::showValues(const engine::Input& input) {
    // The two highlights are kept opposite, so their tests mirror each other. If buttons is true
    // and the tilt frame is still active, the two are equal and the frame is switched off; the
    // buttons frame is changed when they differ.
    const bool buttons = input.steeringMode() == engine::SteeringMode::Buttons;
    // Only a change of state is written, as showValues runs every frame.
    if (engine::GameObject* frame = tiltSelected.get(); frame && frame->activeSelf() == buttons) {
        frame->setActive(!buttons);
    }
    if (engine::GameObject* frame = buttonsSelected.get(); frame && frame->activeSelf() != buttons) {
        frame->setActive(buttons);
    }
    const bool sensor = input.hasAccelerometer();
    if (engine::Text* t = tiltLabel.get()) t->setText(sensor ? "TILT" : "KEYS");
    if (engine::Button* b = calibrateButton.get()) {
        // Set again on each call, so the button and its label colour follow the sensor's presence.
        b->interactable = sensor;
        if (engine::GameObject* l = b->gameObject().child("Label")) {
            if (auto* t = l->getComponent<engine::Text>()) t->color = sensor ? palette::text : palette::textDim;
        }
    }
    // One buffer serves both texts in turn, and snprintf cuts off anything longer than it holds. A
    // sensitivity of 1.25 reads "x1.25".
    char buffer[48];
    if (engine::Text* t = sensitivityText.get()) {
        std::snprintf(buffer, sizeof buffer, "x%.2f", static_cast<double>(input.sensitivity));
        t->setText(buffer);
    }
    if (engine::Text* t = calibrationText.get()) {
        // The plus flag prints a sign for both directions, so 0.1 reads "level at +0.10 g".
        std::snprintf(buffer, sizeof buffer, "level at %+.2f g", static_cast<double>(input.calibrationOffset));
        t->setText(sensor ? std::string_view(buffer) : std::string_view("no tilt sensor here"));
    }
}

}  // namespace content
