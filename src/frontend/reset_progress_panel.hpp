#pragma once
// "Reset progress" in the settings: asks first, then starts the saved progress
// afresh (the old progress is set aside by the store, never deleted), keeps the
// player's settings, and builds the menu anew, so its start-up opens level 1.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/object.hpp"

namespace engine {
class GameObject;
}

namespace game {

class ResetProgressPanel final : public engine::Behaviour<ResetProgressPanel> {
public:
    // The confirmation panel, hidden until "resetprogress".
    engine::Ref<engine::GameObject> confirmation;
    // The settings keys that outlive a reset (sound, music, traffic, steering...).
    std::vector<std::string> keep;

    // "resetprogress" asks, "resetno" closes the question, "resetyes" resets.
    void onCommand(std::string_view command) override;

    std::string_view className() const override { return "ResetProgressPanel"; }
};

}  // namespace game
