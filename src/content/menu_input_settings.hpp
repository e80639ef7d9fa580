#pragma once
// The steering settings of the settings panel: tilt sensitivity and the tilt
// zero point belong to the input service, not to the game, and are kept in
// the settings store under the platform's own keys (thousandths, as ints).

#include <string_view>

#include "platform/core/behaviour.hpp"
#include "platform/ui/ui_components.hpp"

namespace engine {
class Input;
class SettingsStore;
}  // namespace engine

namespace content {

inline constexpr std::string_view kTiltSensitivityKey = "platform.tiltSensitivity";
inline constexpr std::string_view kTiltCalibrationKey = "platform.tiltCalibration";
inline constexpr float kMinTiltSensitivity = 0.25f;
inline constexpr float kMaxTiltSensitivity = 3.0f;

// Puts the saved steering settings into the input service; a missing key keeps the
// service's value, and a stored value out of range is held to the range.
void loadInputSettings(const engine::SettingsStore& store, engine::Input& input);

class InputSettingsPanel final : public engine::Behaviour<InputSettingsPanel> {
public:
    engine::Ref<engine::Slider> sensitivity;
    engine::Ref<engine::Text> sensitivityText;
    engine::Ref<engine::Text> calibrationText;

    // Loads the saved settings into the input service and shows them.
    void start() override;
    // A moved slider reaches the input service and the store at once.
    void update() override;
    // The calibrate button sends "calibrate".
    void onCommand(std::string_view command) override;

    // The current sideways tilt becomes the rest position.
    void calibrate();

    static constexpr auto methods = engine::MethodTable{
        engine::method("calibrate", &InputSettingsPanel::calibrate),
    };

    std::string_view className() const override { return "InputSettingsPanel"; }

private:
    void showValues(const engine::Input& input);
    int appliedSensitivity_ = 0;  // thousandths last written
};

}  // namespace content
