/*
 * Turns presses of the pedal into flags that update() works off frame by frame. The pointer
 * handlers set the flags, the camera's widening flag and the animations. update() then moves the
 * displayed speed, which is shared state, and the bike's own carSpeed and wheelSpeed, along with
 * the engine sound. The bike is reached through the object start() looks up by name, and without a
 * live one none of these numbers move.
 */
#include "bike/carcontroller.hpp"

#include "bike/player_bike_control.hpp"
#include "cameras/cameras_state.hpp"
#include "platform/log/log.hpp"
#include "platform/time/time.hpp"
#include "platform/render/render_components.hpp"
#include "ride/ride_state.hpp"

namespace game {
namespace {

void setAnimation(engine::GameObject* object, bool on) {
    if (!object) return;
    if (engine::Animation* anim = object->getComponent<engine::Animation>()) anim->setEnabled(on);
}

}  // namespace

void carcontroller::start() {
    carcont = find("small_truck");
    engine::GameObject* sound = find("enginesound");
    engineSoundOn = sound ? sound->getComponent<engine::AudioSource>() : nullptr;
    carbody = find("speedb");
}

void carcontroller::onPointerDown(const engine::PointerEvent&) {
    carspeed = true;
    speedevent = false;
    setAnimation(carbody.get(), true);
    speedt = true;
    smoothState::camerafov = true;
    setAnimation(find("righthand"), true);
}

void carcontroller::onPointerUp(const engine::PointerEvent&) {
    carspeed = false;
    speedevent = true;
    speed_down = true;
    if (engine::AudioSource* engineSound = engineSoundOn.get()) {
        // Scaled by frame time and capped at 1 so the pitch cannot overshoot 1.1: a frame of 1/60
        // s covers about 0.83 of the gap.
        float t = 50.0f * time().deltaTime();
        if (t > 1.0f) t = 1.0f;
        engineSound->pitch = engineSound->pitch + (1.1f - engineSound->pitch) * t;
    }
    speedt = false;
    smoothState::camerafov = false;
    setAnimation(find("righthand"), false);
}

void carcontroller::update() {
    // Frozen with the game: while paused or once the ride has stopped, the pedals move no number.
    if (time().timeScale() == 0.0f) return;
    // A reference, so the changes below go straight into the shared displayed speed.
    float& shown = GamePlayControllerState::speed;

    // Each climb from 80 or less to 100 or more counts once.
    if (shown >= 100.0f && !above100) {
        GamePlayControllerState::above100 += 1;
        engine::debugLog("hahaha to seppedu");
        above100 = true;
    }
    if (shown <= 80.0f) above100 = false;

    engine::GameObject* bikeObject = carcont.get();
    playerBIKEControl* bike = bikeObject ? bikeObject->getComponent(bike_) : nullptr;
    // A crashed bike keeps the speed it hit at on the display and its numbers as they were.
    if (bike && bike->currentState != playerBIKEControl::playerLive) bike = nullptr;

    if (bike) {
        if (speedt) {
            // The display climbs by a tenth of carSpeed per frame, 0.6 at carSpeed 6. The limit is
            // tested before adding, so the last step can end slightly above carmaxsp.
            if (shown < static_cast<float>(carmaxsp)) shown += bike->carSpeed / 10.0f;
        } else if (shown > 40.0f) {
            shown -= bike->carSpeed / 10.0f;
        }
    }

    if (engine::GameObject* body = carbody.get()) {
        if (const engine::Animation* anim = body->getComponent(bodyAnimation_); anim && anim->enabled()) {
            // The animation is cut half a second after it is seen running, even if the pedal is
            // still held.
            startCoroutine("wait");
        }
    }

    if (!bike) return;
    engine::AudioSource* engineSound = engineSoundOn.get();
    // Fixed steps per frame, as the pedals have always felt.
    if (carspeed && !speedevent && bike->carSpeed < static_cast<float>(carmaxspeed)) {
        // From 2 to 6 takes about 80 frames at the default step; coasting back down at 0.01 takes
        // about 400.
        bike->carSpeed += throttleStep;
        bike->wheelSpeed += 0.09f;
        if (engineSound) {
            engineSound->volume = engineSound->volume + (0.9f - engineSound->volume) * 0.01f;
            engineSound->pitch = 1.3f;
        }
    } else if (speed_down && bike->carSpeed > 2.0f) {
        bike->carSpeed -= 0.01f;
        bike->wheelSpeed -= 0.01f;
        if (engineSound) {
            // The coasting volume is 0.24, or maxEngineSoundVolume where that is lower, approached
            // by 1% of the remaining gap per frame.
            const float idle = maxEngineSoundVolume < 0.24f ? maxEngineSoundVolume : 0.24f;
            engineSound->volume = engineSound->volume + (idle - engineSound->volume) * 0.01f;
        }
    } else {
        speed_down = false;
    }
}

engine::Routine carcontroller::wait() {
    co_await engine::wait(0.5);
    if (engine::GameObject* body = carbody.get()) setAnimation(body, false);
}

}  // namespace game
