#pragma once
// Keeps a piece of location scenery under the rider: it jumps forward in whole
// periods of its own pattern, so the ground and roadside look fixed while the
// road leapfrogs beneath them.

#include "platform/core/behaviour.hpp"

namespace content {

class SceneryFollow final : public engine::Behaviour<SceneryFollow> {
public:
    float period = 600.0f;  // length after which the scenery's pattern repeats

    void lateUpdate() override;
    std::string_view className() const override { return "SceneryFollow"; }
};

}  // namespace content
