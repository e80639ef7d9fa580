#include "content/ride_engine_note.hpp"

#include <algorithm>

#include "platform/core/game_object.hpp"
#include "ride/game_play_controller.hpp"

namespace content {

float EngineNote::factor(float shownSpeed) const {
    float bottom = 0.0f;
    for (float top : gearTops) {
        if (shownSpeed < top) return low + (high - low) * std::clamp((shownSpeed - bottom) / (top - bottom), 0.0f, 1.0f);
        bottom = top;
    }
    return high;
}

void EngineNote::lateUpdate() {
    auto* source = gameObject().getComponent<engine::AudioSource>();
    if (!source) return;
    // Unchanged since the last frame means the rules left it alone: theirs is still the old value.
    if (!scaled_ || source->pitch != sounded_) rulePitch_ = source->pitch;
    sounded_ = rulePitch_ * factor(game::GamePlayController::speed);
    source->pitch = sounded_;
    scaled_ = true;
}

}  // namespace content
