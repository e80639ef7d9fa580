#pragma once
// The settings panel's GHOST switch: "ghoston" and "ghostoff" store
// "platform.ghost" (1 or 0; missing reads on) and move the mark to the choice.
// The OFF mark is SwitchLook's, as the audio switches have.

#include <string_view>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace content {

class GhostSwitch final : public engine::Behaviour<GhostSwitch> {
public:
    engine::Ref<engine::GameObject> onMark;

    // Shows the stored choice.
    void start() override;
    void onCommand(std::string_view command) override;

    void ghoston() { set(true); }
    void ghostoff() { set(false); }

    static constexpr auto methods = engine::MethodTable{
        engine::method("ghoston", &GhostSwitch::ghoston),
        engine::method("ghostoff", &GhostSwitch::ghostoff),
    };

    std::string_view className() const override { return "GhostSwitch"; }

private:
    void set(bool on);
    void show();
};

}  // namespace content
