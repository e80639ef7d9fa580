/*
 * Flashes a lamp by switching its MeshRenderer on for the first half of a repeating phase and off
 * for the second, as long as the Animation on the same object is enabled.
 */
#include "content/ride_indicator_blink.hpp"

#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/render/render_components.hpp"
#include "platform/time/time.hpp"

namespace content {

void IndicatorBlink::update() {
    const engine::Animation* blink = gameObject().getComponent(blink_);
    if (!blink || !blink->enabled()) {
        // Each new blink starts from the lit half; the renderer itself is left as it was.
        phase_ = 0.0f;
        return;
    }
    engine::MeshRenderer* lamp = gameObject().getComponent(lamp_);
    if (!lamp) return;
    // At 3 flashes a second, a frame of 0.05 s adds 0.15, so 0.95 wraps to 0.10 and no time is
    // lost.
    phase_ = std::fmod(phase_ + static_cast<float>(time().deltaTime()) * flashesPerSecond, 1.0f);
    lamp->setEnabled(phase_ < 0.5f);
}

}  // namespace content
