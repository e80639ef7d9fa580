#pragma once
// The player's bike: motion from tilt and pedals, wheelie, nitrous, contacts,
// close calls, pickups and the crash. Its class-level fields are the bike state
// (bike_state.hpp).

#include <array>
#include <cstddef>
#include <vector>

#include "bike/bike_state.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui_components.hpp"

namespace engine {
class Rigidbody;
}

namespace game {

class playerBIKEControl final : public engine::Behaviour<playerBIKEControl>,
                                public playerBIKEControlState,
                                public BikeHit {
public:
    // Unscoped with int underneath, so both names can be used directly inside the class and
    // convert to int without a cast.
    enum playerstates : int { playerLive = 0, Playerdead = 1 };

    // Motion.
    engine::Ref<engine::Image> filljum;  // wheelie meter
    engine::AudioClipRef bikejumpsound;
    float turnSpeed = 1.0f;
    // Shared with the brake pedal, which takes off 0.09 per frame while held and above 0.7, and
    // adds 0.01 per frame below 2.5. After stopBike sets it to 0, that creep alone needs about 250
    // frames to bring it back to 2.5.
    float carSpeed = 0.0f;
    float tilt = 0.0f;
    std::vector<float> limits;  // smallest and largest world x
    engine::Ref<engine::GameObject> carBody;
    std::vector<engine::Ref<engine::GameObject>> wheelObjs;
    float wheelSpeed = 0.0f;
    engine::Ref<engine::GameObject> particleParent;
    engine::Ref<engine::GameObject> backAnchor;
    engine::Quat Back_RotationTarget = engine::identityRotation();
    engine::Quat back_currentRotation = engine::identityRotation();
    bool isbikefalldown = true;
    float brakeSpeed = 1.0f;
    playerstates currentState = playerLive;
    bool wheelstunt = false;
    bool stuntdown = false;
    bool fillamount = false;
    bool isUsingNitrous = false;
    // Our own placement; it lives exactly as long as this component's object.
    engine::Transform* thisTrans = nullptr;

    // Contacts.
    engine::Ref<engine::GameObject> came;
    engine::Ref<engine::GameObject> camemain;
    engine::Ref<engine::GameObject> resetcar;
    engine::Ref<engine::GameObject> resetcam;
    bool gameover = false;
    engine::AudioClipRef hitwalls;
    engine::AudioClipRef carDestroysound;
    std::vector<engine::AudioClipRef> closecall;
    bool trigcall = false;

    void onEnable() override;
    void fixedUpdate() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onCollisionEnter(engine::Collision& collision) override;
    void onCollisionExit(engine::Collision& collision) override;
    void onCommand(std::string_view command) override;
    std::string_view className() const override { return "playerBIKEControl"; }
    // A vehicle ran into the bike: it loses its speed.
    void stopBike() override { carSpeed = 0.0f; }

    // Ride-screen commands.
    void wheeler();
    void stuntdow();
    void restcarposition();

    void bringBikeToGround();
    void showNitrousParticle();
    void hideNitrousParticle();
    void LiveUpdate();
    void playerIFixedUpdate();

    // Both return engine::Routine, the type that lets a body pause with co_await. Other callbacks
    // can run during such a pause, so code after one can't assume that the fields still hold their
    // earlier values.
    engine::Routine stuntDo();
    engine::Routine reset();

    static constexpr auto methods = engine::MethodTable{
        engine::method("wheeler", &playerBIKEControl::wheeler),
        engine::method("stuntdow", &playerBIKEControl::stuntdow),
        engine::method("restcarposition", &playerBIKEControl::restcarposition),
        engine::method("bringBikeToGround", &playerBIKEControl::bringBikeToGround),
        engine::method("stuntDo", &playerBIKEControl::stuntDo),
        engine::method("reset", &playerBIKEControl::reset),
    };

private:
    engine::Rigidbody* body() const;
    void playOnce(const engine::AudioClipRef& clip);
    void crash(engine::Collision& collision);
    bool touched(const engine::GameObject& volume) const;

    // The last vehicles the bike touched: passing out of their close-call volumes
    // is no near miss. A few are enough, since a touched vehicle goes 0.4 s later.
    std::array<engine::Ref<engine::GameObject>, 4> touched_{};
    std::size_t nextTouched_ = 0;
};

}  // namespace game
