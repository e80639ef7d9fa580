#pragma once
// The lane changer: looks ahead with a ray and, when the horn sounds or it
// rides a pusher, has the vehicle ahead move into a free lane.

#include <array>
#include <string_view>

#include "platform/core/behaviour.hpp"
#include "platform/core/object.hpp"
#include "traffic/traffic_state.hpp"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class raycasttrest final : public engine::Behaviour<raycasttrest>, public raycasttrestState {
public:
    float target_hieght = 0.0f;
    bool trafficcarhorns = false;
    // The vehicle being moved, else the placeholder tagged "empty".
    engine::Ref<engine::GameObject> currenttransform;
    bool moveleft = false;       // lane 2 to lane 1
    bool moveright = false;      // lane 1 to lane 2
    bool mover_left = false;     // lane 4 to lane 3
    bool mover_right = false;    // lane 3 to lane 4
    bool mover_centerL = false;  // lane 3 to lane 2
    bool mover_certerR = false;  // lane 2 to lane 3
    bool statecheckerBoss = false;

    // The lane (1 to 4, left to right) whose centre x is, as written with 7
    // significant digits; 0 between lanes.
    static int laneOf(float x);

    void start() override;
    void update() override;

    void carhorn();
    void resettriggerts();

    engine::Routine trafficAuto();
    engine::Routine turnhornoff();
    engine::Routine wait1();

    // The six moves; each instance shifts the vehicle by one frame's step and places it 3 s later.
    engine::Routine left();
    engine::Routine right();
    engine::Routine left_Mover();
    engine::Routine right_Mover();
    engine::Routine mover_centerLL();
    engine::Routine mover_centerRR();

    static constexpr auto methods = engine::MethodTable{
        engine::method("carhorn", &raycasttrest::carhorn),
        engine::method("resettriggerts", &raycasttrest::resettriggerts),
        engine::method("trafficAuto", &raycasttrest::trafficAuto),
        engine::method("turnhornoff", &raycasttrest::turnhornoff),
        engine::method("wait1", &raycasttrest::wait1),
    };
    std::string_view className() const override { return "raycasttrest"; }

private:
    struct LaneMove;
    static const std::array<LaneMove, 6> kMoves;

    // What the forward ray met: nothing, a vehicle (pushed when it has its sensors), or something else.
    enum class Probe { Missed, Vehicle, Other };
    Probe probeAhead();
    void push(engine::GameObject& vehicle);
    engine::Routine shift(const LaneMove& move);
    void clearRequests();
};

}  // namespace game
