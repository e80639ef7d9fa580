#pragma once
// A light switched from the keyboard: Q for the head light, T for the interior
// light, whichever this one is.

#include "platform/core/behaviour.hpp"
#include "platform/render/render_components.hpp"

namespace game {

class car_light_control final : public engine::Behaviour<car_light_control> {
public:
    engine::Ref<engine::Light> light;
    engine::Ref<engine::Light> interior_light;
    bool interior_light_bool = false;  // this is the interior light (T), not the head light (Q)

    void start() override;
    void update() override;
    std::string_view className() const override { return "car_light_control"; }
};

}  // namespace game
