#pragma once
// A traffic indicator lamp: while the lane changer runs its blink animation the
// lamp flashes; the lane changer hides the lamp when the move ends.

#include "platform/core/behaviour.hpp"
#include "platform/core/object.hpp"

namespace engine {
class Animation;
class MeshRenderer;
}  // namespace engine

namespace content {

class IndicatorBlink final : public engine::Behaviour<IndicatorBlink> {
public:
    float flashesPerSecond = 3.0f;

    void update() override;
    std::string_view className() const override { return "IndicatorBlink"; }

private:
    float phase_ = 0.0f;
    engine::Ref<engine::Animation> blink_;
    engine::Ref<engine::MeshRenderer> lamp_;
};

}  // namespace content
