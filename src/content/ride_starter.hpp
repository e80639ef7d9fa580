#pragma once
// The ride scene's own glue: once the ride controller has picked the bike and
// its control set, it names that bike "small_truck", points the camera, the
// throttle caps and the wheelie buttons at it and gives the throttle that bike's
// own values; then it starts the coins, pickups and roadside trees, and matches
// the fog to the drawn sky.

#include <array>
#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/template.hpp"
#include "platform/ui/ui_components.hpp"

namespace game {
class GamePlayController;
class smooth;
}  // namespace game

namespace content {

class RideStarter final : public engine::Behaviour<RideStarter> {
public:
    engine::Ref<game::GamePlayController> controller;
    engine::Ref<game::smooth> follow;
    std::array<engine::Ref<engine::GameObject>, 9> bikes{};
    std::vector<engine::Ref<engine::Button>> wheelieButtons;
    engine::Ref<engine::GameObject> courseBar;  // shown in level rides only
    // Roadside trees per location (grass, desert, snow, autumn, water), the last entry of each unused.
    std::array<std::vector<engine::Template>, 5> treesByLocation{};
    double treeFirstDelay = 0.5;
    double treePeriod = 1.5;

    void awake() override;
    void start() override;
    void spawnTrees();

    static constexpr auto methods = engine::MethodTable{
        engine::method("spawnTrees", &RideStarter::spawnTrees),
    };
    std::string_view className() const override { return "RideStarter"; }
};

}  // namespace content
