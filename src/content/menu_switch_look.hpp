#pragma once
// The look of an audio switch: the menu shows a mark on ON while the setting is
// on; this shows a mark on OFF whenever that one is hidden, so the switch
// always says which way it is set.

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace content {

class SwitchLook final : public engine::Behaviour<SwitchLook> {
public:
    engine::Ref<engine::GameObject> onMark;
    engine::Ref<engine::GameObject> offMark;

    // After the menu's per-frame step has set the ON mark.
    void lateUpdate() override;
    std::string_view className() const override { return "SwitchLook"; }
};

}  // namespace content
