/*
 * Sets the virtual steer to direction on a press; lifting and disabling share release(), which
 * returns it to 0.
 */
#include "content/ride_steer_button.hpp"

#include "platform/input/input.hpp"

namespace content {

void SteerButton::onPointerDown(const engine::PointerEvent&) {
    engine::Input* input = findService<engine::Input>();
    if (!input) return;
    // Set only once input is found, so release() has a press to undo.
    held_ = true;
    input->setVirtualSteer(direction);
}

void SteerButton::onPointerUp(const engine::PointerEvent&) { release(); }

void SteerButton::onDisable() { release(); }

void SteerButton::release() {
    // Disabling an unpressed button leaves the steer alone.
    if (!held_) return;
    held_ = false;
    // A thumb already on the other button keeps its lean.
    engine::Input* input = findService<engine::Input>();
    if (input && input->virtualSteer() == direction) input->setVirtualSteer(0);
}

}  // namespace content
