/*
 * Switches this object's own Light on and off by key press, starting with it off. Both light
 * references point to the same component, and interior_light_bool decides which key works.
 */
#include "bike/car_light_control.hpp"

#include "platform/core/game_object.hpp"
#include "platform/input/input.hpp"

namespace game {
namespace {

void toggle(engine::Light* l) {
    if (l) l->setEnabled(!l->enabled());
}

}  // namespace

void car_light_control::start() {
    engine::Light* own = gameObject().getComponent<engine::Light>();
    light = own;
    interior_light = own;
    if (own) own->setEnabled(false);
}

void car_light_control::update() {
    const engine::Input* input = findService<engine::Input>();
    if (!input) return;
    // The two tests need opposite flag values, so one frame cannot toggle the light twice.
    if (input->getKeyDown("q") && !interior_light_bool) toggle(light.get());
    if (input->getKeyDown("t") && interior_light_bool) toggle(interior_light.get());
}

}  // namespace game
