#pragma once
// A road block's trigger: when the bike enters it, the other block leapfrogs
// ahead, so the road never ends.

#include "platform/core/behaviour.hpp"
#include "platform/core/object.hpp"
#include "traffic/traffic_state.hpp"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class RoadGenerator final : public engine::Behaviour<RoadGenerator>, public RoadGeneratorState {
public:
    bool justOnce = false;
    engine::Ref<engine::GameObject> otherRoadBlock;
    float BlockDistance = 0.0f;

    void onTriggerEnter(engine::Collider& other) override;

    void SwitchRoadBlocks();
    // Restarts the ride; for binding to a control.
    void btn();

    static constexpr auto methods = engine::MethodTable{
        engine::method("SwitchRoadBlocks", &RoadGenerator::SwitchRoadBlocks),
        engine::method("btn", &RoadGenerator::btn),
    };
    std::string_view className() const override { return "RoadGenerator"; }
};

}  // namespace game
