#pragma once
// An advert pop-up on the panel that carries it: shown on every third showing of
// any such panel, its close button revealed a moment after each showing.

#include <string_view>

#include "frontend/frontend_state.hpp"
#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace game {

class PopUp final : public engine::Behaviour<PopUp>, public PopUpState {
public:
    engine::Ref<engine::GameObject> POpUp;
    engine::Ref<engine::GameObject> CrosBtn;

    void onEnable() override;
    // The close button is bound here with the command "_cross_Btn".
    void onCommand(std::string_view command) override;

    engine::Routine btnCorss();
    void _cross_Btn();

    static constexpr auto methods = engine::MethodTable{
        engine::method("btnCorss", &PopUp::btnCorss),
        engine::method("_cross_Btn", &PopUp::_cross_Btn),
    };

    std::string_view className() const override { return "PopUp"; }
};

}  // namespace game
