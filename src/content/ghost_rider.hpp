#pragma once
// The ghost: a pale, see-through copy of the bike of the kept best ride of the
// way of playing (or level) being ridden, riding that ride's line from the pose
// track it was recorded with, until the track or this ride ends. It is scenery
// and nothing more: no collider, no rigidbody, no random draw, no timer, and
// every object of it is tagged Overlay and named "ghost.…", so no lookup finds
// it and a ride's state hash is the same with a ghost and without. The setting
// "platform.ghost" 0 turns ghosts off. A replay being watched reads a store of
// its own that keeps no rides, so it never has one.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "replay/replay_format.hpp"

namespace game {
class GamePlayController;
}

namespace content {

class GhostRider final : public engine::Behaviour<GhostRider> {
public:
    engine::Ref<game::GamePlayController> ride;
    float opacity = 0.45f;
    engine::Color paleColor{0.85f, 0.95f, 1.0f, 1.0f};  // what the bike's colours fade towards
    float fade = 0.7f;                                  // how far they fade

    void awake() override;
    void lateUpdate() override;
    std::string_view className() const override { return "GhostRider"; }

    // The ghost's bike, shown or not (null when this ride has no ghost).
    engine::GameObject* model() const { return model_.get(); }

private:
    void build(int bikeSlot);

    replay::PoseTrack track_;
    double startTime_ = 0.0;
    engine::Ref<engine::GameObject> model_;
};

// Where the kept best ride of the ride being set up is stored: "level" + N for a
// level, else the way of playing's best-score key; none for anything else.
std::optional<std::string> keptRideKey();

// A bike's pose as the track keeps it (its position, the way its body points), and
// a model put in that pose (the turn on its root).
replay::PoseSample poseOf(const engine::GameObject& bike);
void placeAt(engine::GameObject& model, const replay::PoseSample& pose);

}  // namespace content
