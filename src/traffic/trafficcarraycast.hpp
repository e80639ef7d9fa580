#pragma once
// A side sensor of a traffic vehicle: armed by the lane changer, it casts one
// sideways ray per armed check in its next frame and reports into the shared
// side-occupancy flags of raycasttrest.

#include "platform/core/behaviour.hpp"

namespace game {

class trafficcarraycast final : public engine::Behaviour<trafficcarraycast> {
public:
    // Arming flags: right front, right back, left front, left back.
    bool trafraycast = false;
    bool rightback = false;
    bool left = false;
    bool leftback = false;

    void update() override;

    // A free side is reported only after a short wait, so a taken report in between is undone.
    engine::Routine rightf();
    engine::Routine rightb();
    engine::Routine leftside();
    engine::Routine leftb();

    static constexpr auto methods = engine::MethodTable{
        engine::method("rightf", &trafficcarraycast::rightf),
        engine::method("rightb", &trafficcarraycast::rightb),
        engine::method("leftside", &trafficcarraycast::leftside),
        engine::method("leftb", &trafficcarraycast::leftb),
    };
    std::string_view className() const override { return "trafficcarraycast"; }
};

}  // namespace game
