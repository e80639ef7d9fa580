/*
 * Each frame, sets the control canvases to the opposite of whether any panel is active in the
 * hierarchy, passing over panels and canvases whose reference is empty.
 */
#include "content/ride_controls_cover.hpp"

#include <algorithm>

namespace content {

void RideControlsCover::update() {
    const bool covered = std::any_of(panels.begin(), panels.end(), [](const engine::Ref<engine::GameObject>& p) {
        const engine::GameObject* o = p.get();
        return o && o->activeInHierarchy();
    });
    for (const engine::Ref<engine::Canvas>& c : controls) {
        // Writes only when the state has to flip: a canvas as enabled as the panels are showing is
        // in the wrong state.
        if (engine::Canvas* canvas = c.get(); canvas && canvas->enabled() == covered) canvas->setEnabled(!covered);
    }
}

}  // namespace content
