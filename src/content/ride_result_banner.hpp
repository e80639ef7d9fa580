#pragma once
// The headline of the result panel: says how the ride ended (level complete,
// crashed, time up) in the matching colour while the panel shows. A time trial
// that runs its time out has done what it set out to do: not a failure's red.

#include "platform/core/behaviour.hpp"
#include "platform/ui/ui_components.hpp"

namespace game {
class GamePlayController;
}

namespace content {

class RideResultBanner final : public engine::Behaviour<RideResultBanner> {
public:
    engine::Ref<game::GamePlayController> controller;
    engine::Ref<engine::Text> headline;
    engine::Color goodColor = engine::Color::white();
    engine::Color badColor = engine::Color::white();
    engine::Color doneColor = engine::Color::white();

    void onEnable() override { refresh(); }
    void update() override { refresh(); }
    std::string_view className() const override { return "RideResultBanner"; }

private:
    void refresh();
};

}  // namespace content
