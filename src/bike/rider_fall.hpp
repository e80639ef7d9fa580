#pragma once
// The rider comes off a crashed bike: the seated figure goes and a loose one is
// thrown on along the road, tumbling, bouncing and sliding to a stop. Only the
// look: no physics body, no random draw, so a ride's replay is the same with it.

#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace game {

class playerBIKEControl;

class RiderFall final : public engine::Behaviour<RiderFall> {
public:
    std::vector<engine::Ref<engine::GameObject>> seated;  // hidden at the fall: the rider and the gloves
    engine::Ref<engine::GameObject> figure;               // the loose rider, its origin at the hip
    engine::Vec3 hip{0.0f, 1.1f, -0.5f};                  // the seated rider's hip, from the bike's origin
    // Up over what was hit rather than through it, and not so far the crash view loses it.
    float throwShare = 0.12f;  // of the bike's forward speed the rider keeps
    float maxThrow = 12.0f;    // units per second forward, at most
    float lift = 11.0f;        // units per second up as the rider leaves the seat
    float spin = 540.0f;      // degrees per second head over heels in the air
    float gravity = 25.0f;
    float slide = 26.0f;      // units per second lost each second on the road
    float lieHeight = 0.35f;  // the hip's height lying on the road

    void fixedUpdate() override;
    void update() override;
    bool fallen() const { return fallen_; }
    // The loose rider once the fall has begun; none before.
    engine::GameObject* fallenFigure() const { return fallen_ ? figure.get() : nullptr; }
    std::string_view className() const override { return "RiderFall"; }

private:
    void fall();
    engine::Ref<playerBIKEControl> bike_;
    engine::Vec3 lastMove_{0.0f};
    engine::Vec3 velocity_{0.0f};
    bool fallen_ = false;
    bool resting_ = false;
};

}  // namespace game
