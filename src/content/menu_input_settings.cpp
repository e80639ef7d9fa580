#include "content/menu_input_settings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <variant>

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
}

void InputSettingsPanel::start() {
    engine::Input* input = findService<engine::Input>();
    if (!input) return;
    if (const auto* store = findService<engine::SettingsStore>()) loadInputSettings(*store, *input);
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
}

void InputSettingsPanel::calibrate() {
    engine::Input* input = findService<engine::Input>();
    if (!input) return;
    input->calibrationOffset = std::clamp(input->rawAcceleration().x, -engine::Input::kMaxTilt, engine::Input::kMaxTilt);
    auto* store = findService<engine::SettingsStore>();
    if (store) store->setInt(kTiltCalibrationKey, toMilli(input->calibrationOffset));
    if (store && store->getString(save::sound, "") == save::on) {
        if (auto* click = gameObject().getComponent<engine::AudioSource>()) click->play();
    }
    showValues(*input);
}

void InputSettingsPanel::showValues(const engine::Input& input) {
    char buffer[48];
    if (engine::Text* t = sensitivityText.get()) {
        std::snprintf(buffer, sizeof buffer, "x%.2f", static_cast<double>(input.sensitivity));
        t->setText(buffer);
    }
    if (engine::Text* t = calibrationText.get()) {
        std::snprintf(buffer, sizeof buffer, "level at %+.2f g", static_cast<double>(input.calibrationOffset));
        t->setText(buffer);
    }
}

}  // namespace content
