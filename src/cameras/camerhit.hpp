#pragma once
// The crash tumble: after a crash the camera it rides on pitches forward and is
// thrown ahead for two seconds.

#include "cameras/cameras_state.hpp"
#include "platform/core/behaviour.hpp"

namespace game {

class camerhit final : public engine::Behaviour<camerhit>, public camerhitState {
public:
    void fixedUpdate() override;
    std::string_view className() const override { return "camerhit"; }

    engine::Routine hittime();

    static constexpr auto methods = engine::MethodTable{
        engine::method("hittime", &camerhit::hittime),
    };
};

}  // namespace game
