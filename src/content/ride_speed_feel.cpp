#include "content/ride_speed_feel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.hpp"
#include "platform/time/time.hpp"
#include "ride/game_play_controller.hpp"

namespace content {

float SpeedFeel::strength() const {
    if (full <= from) return 0.0f;
    return std::clamp((game::GamePlayController::speed - from) / (full - from), 0.0f, 1.0f);
}

void SpeedFeel::update() {
    engine::Effect* fx = lines.get();
    if (!fx) return;
    const float s = strength();
    fx->rate = maxLines * s;
    if (fx->enabled() != (s > 0.0f)) fx->setEnabled(s > 0.0f);
}

void SpeedFeel::lateUpdate() {
    const engine::Vec3 at = transform().position();
    // Moved since the last shake: the follow placed it anew.
    if (!placed_ || at != shaken_) base_ = at;
    placed_ = true;
    // A few unrelated sines of game time: a tremble, not a sway, and the same in every replay.
    const auto t = static_cast<float>(time().time());
    const float a = maxShake * strength();
    const engine::Vec3 offset{a * std::sin(t * 41.0f) * 0.6f + a * std::sin(t * 67.0f + 1.3f) * 0.4f,
                              a * std::sin(t * 53.0f + 0.7f), 0.0f};
    shaken_ = base_ + offset;
    if (shaken_ != at) transform().setPosition(shaken_);
}

}  // namespace content
