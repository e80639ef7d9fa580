/*
 * Runs the horn from press to release: sound, lights and the shared carhorns flag go on together
 * and off together. The objects come from name lookups in start, and any that is missing is
 * skipped.
 */
#include "bike/carhorn.hpp"

#include "platform/render/render_components.hpp"
#include "traffic/traffic_state.hpp"

namespace game {

void carhorn::start() {
    engine::GameObject* horn = find("horn");
    engineSoundOn = horn ? horn->getComponent<engine::AudioSource>() : nullptr;
    hornlights = find("hornlights");
    // The reference is taken before hiding, and the pointer handlers reuse it.
    if (engine::GameObject* lights = hornlights.get()) lights->setActive(false);
}

void carhorn::onPointerDown(const engine::PointerEvent&) {
    if (engine::AudioSource* sound = engineSoundOn.get()) sound->play();
    if (engine::GameObject* lights = hornlights.get()) lights->setActive(true);
    // This static flag stays true until the pointer is released.
    raycasttrestState::carhorns = true;
    if (engine::GameObject* thumb = find("thumb")) {
        if (engine::Animation* anim = thumb->getComponent<engine::Animation>()) anim->setEnabled(true);
    }
}

void carhorn::onPointerUp(const engine::PointerEvent&) {
    if (engine::AudioSource* sound = engineSoundOn.get()) sound->stop();
    if (engine::GameObject* lights = hornlights.get()) lights->setActive(false);
    // The thumb keeps its pose.
    raycasttrestState::carhorns = false;
}

}  // namespace game
