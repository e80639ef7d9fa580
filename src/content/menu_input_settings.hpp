#pragma once
// The steering settings of the settings panel: tilt sensitivity, the tilt
// zero point and whether to steer by tilt or by on-screen buttons belong to
// the input service, not to the game, and are kept in the settings store under
// the platform's own keys (save::tiltSensitivity, save::tiltCalibration,
// save::steering). On a device with an accelerometer and no stored mode, the
// menu asks first.

#include <string_view>

#include "platform/core/behaviour.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_components.hpp"

namespace engine {
class SettingsStore;
}  // namespace engine

namespace content {

inline constexpr std::string_view kSteerByTilt = "tilt";
inline constexpr std::string_view kSteerByButtons = "buttons";
inline constexpr float kMinTiltSensitivity = 0.25f;
inline constexpr float kMaxTiltSensitivity = 3.0f;

// Puts the saved steering settings into the input service; a missing key (or a
// steering mode other than "tilt"/"buttons") keeps the service's value, and a
// stored value out of range is held to the range.
void loadInputSettings(const engine::SettingsStore& store, engine::Input& input);
// True when the player still has to say how to steer: an accelerometer and no stored mode.
bool needsSteeringChoice(const engine::SettingsStore& store, const engine::Input& input);

class InputSettingsPanel final : public engine::Behaviour<InputSettingsPanel> {
public:
    engine::Ref<engine::Slider> sensitivity;
    engine::Ref<engine::Text> sensitivityText;
    engine::Ref<engine::Text> calibrationText;
    // The first-launch question (hidden unless needed) and the settings' highlights of the mode.
    engine::Ref<engine::GameObject> steeringQuestion;
    engine::Ref<engine::GameObject> tiltSelected;
    engine::Ref<engine::GameObject> buttonsSelected;
    // Without a tilt sensor the tilt choice is the keys', and there is nothing to calibrate.
    engine::Ref<engine::Text> tiltLabel;
    engine::Ref<engine::Button> calibrateButton;

    // Loads the saved settings into the input service and shows them.
    void start() override;
    // A moved slider reaches the input service and the store at once.
    void update() override;
    // The calibrate button sends "calibrate"; the steering buttons "steertilt" and "steerbuttons".
    void onCommand(std::string_view command) override;

    // The current sideways tilt becomes the rest position.
    void calibrate();
    // Applies and stores the steering mode, and closes the question.
    void chooseSteering(engine::SteeringMode mode);
    void steertilt() { chooseSteering(engine::SteeringMode::Tilt); }
    void steerbuttons() { chooseSteering(engine::SteeringMode::Buttons); }

    static constexpr auto methods = engine::MethodTable{
        engine::method("calibrate", &InputSettingsPanel::calibrate),
        engine::method("steertilt", &InputSettingsPanel::steertilt),
        engine::method("steerbuttons", &InputSettingsPanel::steerbuttons),
    };

    std::string_view className() const override { return "InputSettingsPanel"; }

private:
    void showValues(const engine::Input& input);
    void playClick();
    int appliedSensitivity_ = 0;  // thousandths last written
};

}  // namespace content
