#pragma once
// Says "fast" above 100 on the speedometer: speed lines rush past the view,
// thicker the faster the ride, and the follow camera trembles a little. It sits
// on the follow rig and shakes it after the follow has placed it, each frame
// starting again from where the follow put it, so the follow never drifts.

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/render/render_components.hpp"

namespace content {

class SpeedFeel final : public engine::Behaviour<SpeedFeel> {
public:
    engine::Ref<engine::Effect> lines;  // the speed lines, ahead of the camera
    float from = 100.0f;                // displayed speed where it starts
    float full = 170.0f;                // and where it is strongest (the first throttle cap is 150)
    float maxLines = 520.0f;            // per second, at `full`
    float maxShake = 0.06f;             // world units, at `full`

    void update() override;
    void lateUpdate() override;
    std::string_view className() const override { return "SpeedFeel"; }

    // 0 at or below `from`, 1 at `full` and above.
    float strength() const;

private:
    engine::Vec3 base_{0.0f};    // where the follow left the rig
    engine::Vec3 shaken_{0.0f};  // where the shake put it
    bool placed_ = false;
};

}  // namespace content
