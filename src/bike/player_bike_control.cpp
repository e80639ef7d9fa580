/*
 * Drives the player's bike from tilt and the speeds the pedals set, and handles what it touches.
 * While the bike is live, fixedUpdate() runs the wheelie, sets the velocity and keeps the bike on
 * the road, and update() eases the back anchor and shows the nitrous effect. Commands and
 * coroutines only raise flags that the next step consumes. Trigger exits pay close calls unless
 * trigcall locks them or the vehicle was touched. A crash in the crashing modes sets Playerdead,
 * after which the live steps no longer run.
 */
#include "bike/player_bike_control.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "cameras/cameras_state.hpp"
#include "platform/input/input.hpp"
#include "platform/log/log.hpp"
#include "platform/time/time.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/random/random.hpp"
#include "ride/ride_state.hpp"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Bonus and sound for each draw of 1 to 3.
struct CloseCallRow {
    // Index into the closecall clips, not the draw itself.
    std::size_t sound;
    int bonus;
};
constexpr std::array<CloseCallRow, 3> kCarCloseCalls{{{2, 50}, {0, 10}, {1, 20}}};
constexpr std::array<CloseCallRow, 3> kTruckCloseCalls{{{1, 300}, {0, 400}, {2, 200}}};

// The wheelie meter drains, and refills, by one in this many seconds.
constexpr float kWheelieMeterSeconds = 12.0f;
// The wheelie's pose and where it puts the camera's "target" (x, z local); the
// landing puts both back.
struct Euler {
    float x, y, z;  // degrees
};
constexpr Euler kWheelieEuler{-19.0f, -3.021f, 0.0f};
constexpr Euler kLandedEuler{0.0f, -3.021f, 0.0f};
constexpr float kWheelieTargetX = 103.0f;
constexpr float kWheelieTargetZ = -15.0f;
constexpr float kLandedTargetX = 107.0f;
constexpr float kLandedTargetZ = 12.0f;
// Past this sideways tilt (in g) the tilt is eased towards full lock, over this many seconds.
constexpr float kTiltEaseAbove = 0.5f;
constexpr float kTiltEaseSeconds = 6.0f;
constexpr float kSteerSpeed = 35.0f;  // sideways units per second at full tilt, before turnSpeed
// The time trials' overhead camera: its height and how far behind the bike it hangs.
constexpr float kOverheadHeight = 22.0f;
constexpr float kOverheadBehind = 25.0f;
constexpr float kBodyYawPerSideways = -6.0f;  // degrees of body yaw per unit of sideways speed, times tilt

// The last active object in depth-first order whose name holds "Effect".
void findEffect(GameObject& object, engine::Ref<GameObject>& found) {
    // An inactive object hides its whole subtree from the search, and `found` keeps its earlier
    // value when nothing matches.
    if (!object.activeInHierarchy()) return;
    if (contains(object.name(), "Effect")) found = object;
    for (GameObject* c : object.children()) findEffect(*c, found);
}

float clampTo(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace

void playerBIKEControl::onEnable() {
    thisTrans = &transform();
    // The effect is hidden whenever double speed is off, so a later enable may not find it; the
    // reference from the earlier search then stays in use.
    findEffect(gameObject(), particleParent);
    isDoubleSpeed = 1.0f;
}

void playerBIKEControl::fixedUpdate() {
    if (currentState == playerLive) playerIFixedUpdate();
}

void playerBIKEControl::playerIFixedUpdate() {
    const float dt = time().deltaTime();

    // Drains while a wheelie runs; a meter that hit 0 refills in the same step.
    if (engine::Image* meter = filljum.get()) {
        // A wheelie holds fillamount for the 4 seconds of stuntDo(), so it drains about a third of
        // the meter.
        if (fillamount) meter->setFillAmount(meter->fillAmount() - dt / kWheelieMeterSeconds);
        if (meter->fillAmount() == 0.0f || !fillamount) {
            meter->setFillAmount(meter->fillAmount() + dt / kWheelieMeterSeconds);
        }
    }

    // A one-shot request from wheeler(): the pose is set in one step, the flag is cleared, and
    // stuntDo() asks for the landing 4 seconds later.
    if (wheelstunt) {
        playOnce(bikejumpsound);
        transform().setRotation(engine::fromEuler(kWheelieEuler.x, kWheelieEuler.y, kWheelieEuler.z));
        if (GameObject* target = find("target")) {
            const Vec3 p = target->transform().localPosition();
            target->transform().setLocalPosition({kWheelieTargetX, p.y, kWheelieTargetZ});
        }
        wheelstunt = false;
        startCoroutine("stuntDo");
    }

    // Raised by stuntDo() or by the "stuntdow" command. Landing early by command leaves fillamount
    // set, so the meter drains until stuntDo() finishes.
    if (stuntdown) {
        transform().setRotation(engine::fromEuler(kLandedEuler.x, kLandedEuler.y, kLandedEuler.z));
        if (GameObject* target = find("target")) {
            const Vec3 p = target->transform().localPosition();
            target->transform().setLocalPosition({kLandedTargetX, p.y, kLandedTargetZ});
        }
        stuntdown = false;
    }

    // Taken before the clamp to the limits further down.
    thisPosition = transform().position();
    // With 1 here, the division in the forward speed below changes nothing.
    brakeSpeed = 1.0f;

    // Without an input service the bike runs straight on.
    float x = 0.0f;
    if (const engine::Input* input = findService<engine::Input>()) x = input->acceleration().x;
    // The reading is fresh each step, so the pull does not build up: at dt 0.02, a tilt of 0.6
    // becomes about 0.6013.
    const float t = clampTo(dt / kTiltEaseSeconds, 0.0f, 1.0f);
    if (x < -kTiltEaseAbove) {
        x = x + (-1.0f - x) * t;
    } else if (x > kTiltEaseAbove) {
        x = x + (1.0f - x) * t;
    }

    for (const auto& wheel : wheelObjs) {
        if (GameObject* w = wheel.get()) w->transform().rotate(engine::kRight, -(wheelSpeed * dt), engine::Space::Self);
    }

    // At full tilt and dt 0.02 the sideways part is 2 * 0.02 * 35 = 1.4; the forward part is
    // carSpeed, multiplied by isDoubleSpeed.
    const Vec3 m{(x + x) * dt * kSteerSpeed, 0.0f, carSpeed * isDoubleSpeed / brakeSpeed};
    engine::Rigidbody* rb = body();
    if (rb) rb->setVelocity(m * turnSpeed);
    // Kept without the turnSpeed factor, unlike the velocity given to the rigidbody.
    movementstatic = m;

    if (GamePlayControllerState::timetrail || GamePlayControllerState::timetrail100) {
        if (GameObject* overhead = find("Camera")) {
            overhead->transform().setPosition({0.0f, kOverheadHeight, transform().position().z - kOverheadBehind});
        }
    }

    // Stays 0 without a rigidbody, which leaves the body's yaw and the camera rig's roll at zero.
    float vx = 0.0f;
    if (rb) {
        Vec3 p = rb->position();
        // limits holds the lowest x and then the highest; with fewer than two entries the bike is
        // not held sideways.
        if (limits.size() >= 2) p.x = clampTo(p.x, limits[0], limits[1]);
        // Height is pinned to 0 on each step, so nothing can lift or sink the bike.
        rb->setPosition({p.x, 0.0f, p.z});
        vx = rb->velocity().x;
    }

    if (GameObject* bodyObject = carBody.get()) {
        // The quaternion's z taken as degrees keeps the roll under a degree, so it dies away.
        const float qz = bodyObject->transform().rotation().z;
        // With tilt 1, a sideways speed of 2 yaws the body by -12 degrees, while the camera rig
        // below rolls by only -2.
        bodyObject->transform().setRotation(engine::fromEuler(0.0f, kBodyYawPerSideways * tilt * vx, qz));
    }
    if (GameObject* rig = find("Cameras")) rig->transform().setRotation(engine::fromEuler(0.0f, 0.0f, -(vx * tilt)));
}

void playerBIKEControl::update() {
    // A one-shot flag: clearing it here keeps the crash sound from starting again every frame.
    if (carcrashtime) {
        playOnce(carDestroysound);
        carcrashtime = false;
    }
    if (currentState == Playerdead) {
        if (isbikefalldown) {
            // isUsingNitrous still holds its value from the last live frame. bringBikeToGround()
            // raises isbikefalldown again but clears isUsingNitrous, so the next pass clears the
            // flag without scheduling another call.
            if (isUsingNitrous) invoke("bringBikeToGround", 0.3);
            isbikefalldown = false;
        }
        return;
    }
    LiveUpdate();
}

void playerBIKEControl::LiveUpdate() {
    if (GameObject* anchor = backAnchor.get()) {
        engine::Transform& tr = anchor->transform();
        // Covers a tenth of the remaining turn per frame, towards the target chosen on the
        // previous frame, since the target is set further down.
        tr.setRotation(glm::slerp(tr.rotation(), back_currentRotation, 0.1f));
    }
    // The exact comparison works because onEnable() sets exactly 1; any other value counts as
    // boosted.
    if (isDoubleSpeed == 1.0f) {
        hideNitrousParticle();
    } else {
        showNitrousParticle();
    }
}

void playerBIKEControl::showNitrousParticle() {
    if (GameObject* effect = particleParent.get()) effect->setActive(true);
    back_currentRotation = Back_RotationTarget;
    isUsingNitrous = true;
}

void playerBIKEControl::hideNitrousParticle() {
    if (GameObject* effect = particleParent.get()) effect->setActive(false);
    back_currentRotation = engine::identityRotation();
    isUsingNitrous = false;
}

// Only raises flags; the pose changes in the next fixed step, and only while the bike is live.
void playerBIKEControl::wheeler() {
    wheelstunt = true;
    fillamount = true;
}

void playerBIKEControl::stuntdow() { stuntdown = true; }

engine::Routine playerBIKEControl::stuntDo() {
    co_await engine::wait(4.0);
    stuntdown = true;
    fillamount = false;
}

void playerBIKEControl::bringBikeToGround() {
    isbikefalldown = true;
    isUsingNitrous = false;
}

void playerBIKEControl::onTriggerEnter(engine::Collider& other) {
    GameObject& object = other.gameObject();
    const std::string& tag = object.tag();

    if (tag == "destroy") {
        GameObject* parent = object.parent();
        if (GamePlayControllerState::twoway) {
            engine::debugLog("destroyed now 40 f");
            if (parent) destroy(*parent, 3.0);
        } else if (GamePlayControllerState::single && GamePlayControllerState::timetrail &&
                   GamePlayControllerState::timetrail100) {
            engine::debugLog("destroyed now");
            if (parent) destroy(*parent);
        }
    }

    if (tag == "roadsidewalls") {
        engine::debugLog("hit the wealls");
        playOnce(hitwalls);
    }

    // Matches part of the tag, and comes before the name tests, so a coin whose name holds
    // "Magnet" loses only its collider.
    if (contains(tag, "coin")) {
        // The coin stays in place but can no longer be touched.
        destroy(other);
    } else if (contains(object.name(), "Magnet")) {
        // The magnet power itself does nothing in this game: the pickup only goes.
        destroy(object);
    } else if (contains(object.name(), "InstantNitrous")) {
        destroy(object);
    }
}

void playerBIKEControl::onTriggerExit(engine::Collider& other) {
    // Cleared on every exit, so a bonus stands only until the bike leaves another trigger volume.
    GamePlayControllerState::closecal = 0;
    const std::string& tag = other.gameObject().tag();

    const std::array<CloseCallRow, 3>* table = nullptr;
    // A vehicle the bike touched was hit, not missed: its volume pays nothing.
    const bool hit = (tag == "closecallbody" || tag == "truckclosecall") && touched(other.gameObject());
    if (tag == "closecallbody" && !trigcall && !hit) {
        table = &kCarCloseCalls;
    } else if (tag == "truckclosecall" && !trigcall && !hit) {
        table = &kTruckCloseCalls;
    }
    if (table) {
        const int r = random().range(1, 3);
        if (table == &kCarCloseCalls) engine::debugLog("close call");
        // The draw counts from 1 and the table from 0: a 2 beside a car pays 10 with clip 0, and a
        // 2 beside a truck pays 400 with the same clip.
        const CloseCallRow& row = (*table)[static_cast<std::size_t>(r - 1)];
        GamePlayControllerState::closeCll = true;
        GamePlayControllerState::closecal = row.bonus;
        GamePlayControllerState::numCloseCALL += 1;
        // Counts down with no floor here, so it goes below zero once more close calls are made
        // than it started with.
        GamePlayControllerState::level_clos_call -= 1;
        // A clip list that is too short only silences the close call; the bonus is already
        // counted.
        if (row.sound < closecall.size()) playOnce(closecall[row.sound]);
    }

    // Any exit locks close calls for half a second.
    trigcall = true;
    startCoroutine("reset");
}

engine::Routine playerBIKEControl::reset() {
    co_await engine::wait(0.5);
    trigcall = false;
}

// The close-call volume may sit below the vehicle's own object, so the walk goes from the volume
// up through its parents and compares each with the remembered vehicles.
bool playerBIKEControl::touched(const engine::GameObject& volume) const {
    for (const engine::GameObject* o = &volume; o; o = o->parent()) {
        for (const auto& vehicle : touched_) {
            if (vehicle.get() == o) return true;
        }
    }
    return false;
}

void playerBIKEControl::onCollisionEnter(engine::Collision& collision) {
    // Locks close calls while the bike is in contact with something; onCollisionExit() or a
    // pending reset() unlocks them.
    trigcall = true;
    engine::debugLog("free trial trig call true");
    const bool traffic = contains(collision.collider.gameObject().tag(), "trafficCar");
    // A ring: once it is full, the newest contact replaces the oldest. Recorded in every mode,
    // because outside the crashing modes the ride goes on and the vehicle's volume must still pay
    // nothing.
    if (traffic) touched_[nextTouched_++ % touched_.size()] = &collision.gameObject;
    const bool crashingMode = GamePlayControllerState::single || GamePlayControllerState::twoway ||
                              GamePlayControllerState::policemode || GamePlayControllerState::levelsmode;
    if (traffic && crashingMode) crash(collision);
}

// Ends the ride: hands the view to the crash camera, stops the bike and the vehicle it hit, and
// marks the bike dead. The pedals ignore a bike that is not live, so they cannot raise the zeroed
// speeds again.
void playerBIKEControl::crash(engine::Collision& collision) {
    if (GameObject* rig = find("Cameras")) {
        if (CameraRigFollow* follow = rig->getComponent<CameraRigFollow>()) follow->stopFollowing();
    }
    camerhitState::hitcamera = true;
    if (GameObject* view = came.get()) view->setActive(true);
    if (GameObject* view = camemain.get()) view->setActive(false);
    gameover = true;
    engine::debugLog("game over");
    playOnce(carDestroysound);
    carSpeed = 0.0f;
    wheelSpeed = 0.0f;
    turnSpeed = 0.0f;
    engine::Rigidbody* rb = body();
    if (rb) {
        rb->setVelocity(Vec3{0.0f});
        // Zero velocity alone would not hold the bike against later pushes from other bodies.
        rb->setConstraints(engine::Constraints::FreezeAll);
    }
    collision.gameObject.sendMessage("StopCar");
    currentState = Playerdead;
    if (engine::Collider* own = gameObject().getComponent<engine::Collider>()) own->setEnabled(false);
}

void playerBIKEControl::onCollisionExit(engine::Collision&) {
    engine::debugLog("free trial trig call false");
    trigcall = false;
}


// Puts the bike on its marker first and only then moves the object named "resetcar" to resetcam's
// place. If both markers are the same object, this call uses the old place and the next call the
// new one. Heights are set to 0.
void playerBIKEControl::restcarposition() {
    if (GameObject* marker = resetcar.get()) {
        const Vec3 p = marker->transform().position();
        transform().setPosition({p.x, 0.0f, p.z});
    }
    GameObject* namedMarker = find("resetcar");
    GameObject* second = resetcam.get();
    if (namedMarker && second) {
        const Vec3 p = second->transform().position();
        namedMarker->transform().setPosition({p.x, 0.0f, p.z});
    }
}

// Commands arrive as text and must match exactly; others are ignored.
void playerBIKEControl::onCommand(std::string_view command) {
    if (command == "wheeler") {
        wheeler();
    } else if (command == "stuntdow") {
        stuntdow();
    } else if (command == "restcarposition") {
        restcarposition();
    }
}

// Null when the object has no rigidbody, so callers must check.
engine::Rigidbody* playerBIKEControl::body() const { return gameObject().getComponent<engine::Rigidbody>(); }

// A missing clip or audio source means silence, so callers need not check either.
void playerBIKEControl::playOnce(const engine::AudioClipRef& clip) {
    if (!clip) return;
    if (engine::AudioSource* source = gameObject().getComponent<engine::AudioSource>()) source->playOneShot(clip);
}

}  // namespace game
