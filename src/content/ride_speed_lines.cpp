// The sense of speed: speed lines ahead of the follow camera and its tremble above 100.

#include "content/ride_parts.hpp"
#include "content/ride_speed_feel.hpp"
#include "platform/render/render_components.hpp"

namespace content::ride {

void buildRideSpeedFeel(RideBuild& b) {
    if (!b.rig) return;
    engine::GameObject& lines = b.scene.createObject("speedlines", b.rig);
    lines.transform().setLocalPosition({0.0f, -1.0f, 20.0f});
    auto& fx = lines.addComponent<engine::Effect>();
    fx.kind = engine::EffectKind::SpeedLines;
    fx.area = {30.0f, 14.0f, 24.0f};
    fx.color = engine::Color{0.95f, 0.97f, 1.0f, 1.0f};
    fx.rate = 0.0f;
    fx.setEnabled(false);
    b.rig->addComponent<SpeedFeel>().lines = engine::Ref<engine::Effect>(&fx);
}

}  // namespace content::ride
