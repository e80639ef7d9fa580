#pragma once
// Gives the engine a rising note through the gears. The pedals set the engine's
// pitch by their own rules; this scales that pitch by where the speedometer sits
// in its gear, so the note climbs as the bike speeds up and drops a step at each
// change, and hands the rules back their own value the next frame.

#include <array>

#include "platform/audio/audio.hpp"
#include "platform/core/behaviour.hpp"

namespace content {

class EngineNote final : public engine::Behaviour<EngineNote> {
public:
    // Speedometer readings where each gear tops out; above the last the note stays high.
    std::array<float, 4> gearTops{60.0f, 90.0f, 125.0f, 165.0f};
    float low = 0.8f;    // the pitch factor as a gear starts
    float high = 1.25f;  // and as it tops out

    void lateUpdate() override;
    std::string_view className() const override { return "EngineNote"; }

    // The factor for a speedometer reading: `low` … `high` within each gear.
    float factor(float shownSpeed) const;

private:
    bool scaled_ = false;
    float rulePitch_ = 1.0f;  // what the pedals' rules last set
    float sounded_ = 1.0f;    // what this component made of it
};

}  // namespace content
