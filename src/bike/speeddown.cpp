/*
 * Turns a held pedal into braking. The pointer events only set flags and switch the lights, sound
 * and animations; the frame update reads the flags and changes the bike's speed and the displayed
 * speed. The update also starts the half-second wait that switches the body animation off and
 * clears brakeT, which lets a later press play the sound again.
 */
#include "bike/speeddown.hpp"

#include <array>
#include <string_view>

#include "bike/player_bike_control.hpp"
#include "cameras/cameras_state.hpp"
#include "platform/log/log.hpp"
#include "platform/time/time.hpp"
#include "ride/ride_state.hpp"

namespace game {
namespace {

constexpr std::array<std::string_view, 5> kLeftHands{"lefthand", "lefthand1", "lefthand2", "lefthand3",
                                                     "lefthand4"};

engine::AudioSource* audioOf(engine::GameObject* object) {
    return object ? object->getComponent<engine::AudioSource>() : nullptr;
}

}  // namespace

void speeddown::start() {
    carcont = find("small_truck");
    engineSoundOn = audioOf(find("enginesound"));
    brake = audioOf(find("brake"));
    engine::GameObject* body = findWithTag("body");
    boday_car_anim = body ? body->getComponent<engine::Animation>() : nullptr;
    carbrakelihts = find("brakelights");
    if (engine::GameObject* lights = carbrakelihts.get()) lights->setActive(false);
}

void speeddown::onPointerDown(const engine::PointerEvent&) {
    carspeed = true;
    speedevent = false;
    if (engine::Animation* anim = boday_car_anim.get()) anim->setEnabled(true);
    if (engine::GameObject* lights = carbrakelihts.get()) lights->setActive(true);
    // A press inside the half-second window replays nothing.
    if (brakeT) return;
    if (engine::AudioSource* sound = brake.get()) sound->play();
    brakeT = true;
    smoothState::brake = true;
    // The hands are looked up by name on each press, and names that find nothing are skipped.
    for (std::string_view hand : kLeftHands) {
        if (engine::GameObject* o = find(hand)) {
            if (engine::Animation* anim = o->getComponent<engine::Animation>()) anim->setEnabled(true);
        }
    }
}

// Leaves brakeT alone: only the wait ends the sound's window, however short the press was.
void speeddown::onPointerUp(const engine::PointerEvent&) {
    engine::debugLog("Point Up");
    if (engine::GameObject* lights = carbrakelihts.get()) lights->setActive(false);
    carspeed = false;
    speedevent = true;
    smoothState::brake = false;
    for (std::string_view hand : kLeftHands) {
        if (engine::GameObject* o = find(hand)) {
            if (engine::Animation* anim = o->getComponent<engine::Animation>()) anim->setEnabled(false);
        }
    }
}

void speeddown::update() {
    // Frozen with the game, as the throttle is.
    if (time().timeScale() == 0.0f) return;
    if (!brakeT) {
        // Runs in every frame outside the window, so the brake sound is cut off when the window
        // ends even if the pedal is still held.
        if (engine::AudioSource* sound = brake.get()) sound->stop();
    }

    if (const engine::Animation* anim = boday_car_anim.get(); anim && anim->enabled()) startCoroutine("wait");

    engine::GameObject* bikeObject = carcont.get();
    playerBIKEControl* bike = bikeObject ? bikeObject->getComponent(bike_) : nullptr;
    if (!bike || bike->currentState != playerBIKEControl::playerLive) return;
    float& shown = GamePlayControllerState::speed;
    engine::AudioSource* engineSound = engineSoundOn.get();

    // These are steps per frame, not per second. With carSpeed at 5 and 100 shown, one frame
    // leaves 4.91 and 95.09. A step that lands below 40 is raised by 2 in the same frame: 41 goes
    // to 36.09, then 38.09.
    if (carspeed && !speedevent && bike->carSpeed > 0.7f) {
        bike->carSpeed -= 0.09f;
        if (shown > 40.0f) shown = shown - bike->carSpeed;
        if (shown < 40.0f) shown += 2.0f;
        if (engineSound) {
            engineSound->volume = 0.18f;
            engineSound->pitch = 0.95f;
        }
        engine::debugLog("sound on");
    }

    // The idle floor holds whether or not a pedal is pressed.
    if (bike->carSpeed < 2.5f) {
        // This also runs while braking, so below 2.5 a braked frame loses 0.08 in all, and the
        // idle volume and pitch replace the braking ones set above.
        bike->carSpeed += 0.01f;
        if (engineSound) {
            engineSound->volume = 0.25f;
            engineSound->pitch = 1.0f;
        }
    }
}

engine::Routine speeddown::wait() {
    co_await engine::wait(0.5);
    if (engine::Animation* anim = boday_car_anim.get()) anim->setEnabled(false);
    brakeT = false;
}

}  // namespace game
