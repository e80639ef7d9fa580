#pragma once
// The splash scene's only logic: hand over to the menu scene after 3 s.

#include <string_view>

#include "platform/core/behaviour.hpp"

namespace game {

class SplahLoad final : public engine::Behaviour<SplahLoad> {
public:
    void start() override { Movenext(); }

    void Movenext();
    void Goto();

    static constexpr auto methods = engine::MethodTable{
        engine::method("Movenext", &SplahLoad::Movenext),
        engine::method("Goto", &SplahLoad::Goto),
    };

    std::string_view className() const override { return "SplahLoad"; }
};

}  // namespace game
