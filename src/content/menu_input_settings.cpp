#include "content/menu_input_settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "content/palette.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/settings_store.hpp"
#include "save/save_keys.hpp"

namespace content {
namespace {

constexpr float kPerMille = 1000.0f;

int toMilli(float v) { return static_cast<int>(std::lround(v * kPerMille)); }

std::optional<float> storedMilli(const engine::SettingsStore& store, std::string_view key) {
    const auto value = store.lookup(key);
    if (!value) return std::nullopt;
    if (const auto* i = std::get_if<std::int32_t>(&*value)) return static_cast<float>(*i) / kPerMille;
    return std::nullopt;  // a string there is not ours: leave the service as it is
}

}  // namespace

void loadInputSettings(const engine::SettingsStore& store, engine::Input& input) {
    if (auto s = storedMilli(store, kTiltSensitivityKey)) {
        // A zero or negative gain would leave the bike unsteerable.
        input.sensitivity = std::clamp(*s, kMinTiltSensitivity, kMaxTiltSensitivity);
    }
    if (auto c = storedMilli(store, kTiltCalibrationKey)) {
        input.calibrationOffset = std::clamp(*c, -engine::Input::kMaxTilt, engine::Input::kMaxTilt);
    }
    const std::string mode = store.getString(kSteeringKey, "");
    if (mode == kSteerByTilt) input.setSteeringMode(engine::SteeringMode::Tilt);
    if (mode == kSteerByButtons) input.setSteeringMode(engine::SteeringMode::Buttons);
}

bool needsSteeringChoice(const engine::SettingsStore& store, const engine::Input& input) {
    return input.hasAccelerometer() && !store.lookup(kSteeringKey);
}

void InputSettingsPanel::start() {
    engine::Input* input = findService<engine::Input>();
    if (!input) return;
    const auto* store = findService<engine::SettingsStore>();
    if (store) loadInputSettings(*store, *input);
    if (engine::GameObject* question = steeringQuestion.get()) {
        question->setActive(store && needsSteeringChoice(*store, *input));
    }
    if (engine::Slider* s = sensitivity.get()) {
        s->minValue = kMinTiltSensitivity;
        s->maxValue = kMaxTiltSensitivity;
        s->setValue(input->sensitivity);
    }
    appliedSensitivity_ = toMilli(input->sensitivity);
    showValues(*input);
}

void InputSettingsPanel::update() {
    engine::Input* input = findService<engine::Input>();
    if (!input) return;
    if (const engine::Slider* s = sensitivity.get()) {
        const int milli = toMilli(s->value());
        if (milli != appliedSensitivity_) {
            appliedSensitivity_ = milli;
            input->sensitivity = s->value();
            if (auto* store = findService<engine::SettingsStore>()) store->setInt(kTiltSensitivityKey, milli);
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
    if (!input) return;
    input->setSteeringMode(mode);
    if (auto* store = findService<engine::SettingsStore>()) {
        store->setString(kSteeringKey, mode == engine::SteeringMode::Buttons ? kSteerByButtons : kSteerByTilt);
    }
    if (engine::GameObject* question = steeringQuestion.get()) question->setActive(false);
    playClick();
    showValues(*input);
}

void InputSettingsPanel::playClick() {
    const auto* store = findService<engine::SettingsStore>();
    if (store && store->getString(save::sound, "") == save::on) {
        if (auto* click = gameObject().getComponent<engine::AudioSource>()) click->play();
    }
}

void InputSettingsPanel::calibrate() {
    engine::Input* input = findService<engine::Input>();
    if (!input) return;
    input->calibrationOffset = std::clamp(input->rawAcceleration().x, -engine::Input::kMaxTilt, engine::Input::kMaxTilt);
    if (auto* store = findService<engine::SettingsStore>()) {
        store->setInt(kTiltCalibrationKey, toMilli(input->calibrationOffset));
    }
    playClick();
    showValues(*input);
}

void InputSettingsPanel::showValues(const engine::Input& input) {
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
        b->interactable = sensor;
        if (engine::GameObject* l = b->gameObject().child("Label")) {
            if (auto* t = l->getComponent<engine::Text>()) t->color = sensor ? palette::text : palette::textDim;
        }
    }
    char buffer[48];
    if (engine::Text* t = sensitivityText.get()) {
        std::snprintf(buffer, sizeof buffer, "x%.2f", static_cast<double>(input.sensitivity));
        t->setText(buffer);
    }
    if (engine::Text* t = calibrationText.get()) {
        std::snprintf(buffer, sizeof buffer, "level at %+.2f g", static_cast<double>(input.calibrationOffset));
        t->setText(sensor ? std::string_view(buffer) : std::string_view("no tilt sensor here"));
    }
}

}  // namespace content
