#pragma once
// The crash view. It waits off to the side until a crash activates it, then
// frames the crashed bike and the vehicle it hit together: the lens stands back
// far enough for both to fit its narrow field of view, looking down from above
// the traffic, and swings round them from behind towards the side as its
// camerhit (the pivot's own tumble and push) throws the pivot past the crash.
// The hit vehicle flashes for the first second, sparks and debris fly from the
// point of contact, and a still copy of the vehicle stays where it stopped when
// the vehicle itself goes (it removes itself a moment after the hit). It is not part of the bike, so it still shows the stopped
// ride, dimmed, behind the result panel once the bike is put away.

#include <vector>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace content {

class CrashView final : public engine::Behaviour<CrashView> {
public:
    engine::Ref<engine::GameObject> lens;    // the child that carries the camera
    engine::Ref<engine::GameObject> sparks;  // an effect put at the point of contact for a moment
    std::vector<engine::Ref<engine::GameObject>> debris;  // small pieces thrown from it
    engine::Vec3 aimOffset{0.0f, 0.8f, 3.0f};  // from the bike when nothing hit is known
    float margin = 1.3f;          // the pair's bounding sphere fits the view this many times over
    float minDistance = 14.0f;    // never closer than this to the crash
    float elevation = 30.0f;      // degrees above the road
    float startBearing = 150.0f;  // degrees from the bike's forward: behind and to the right
    float sweep = 60.0f;          // degrees the lens swings round as the pivot is thrown
    float throwLength = 80.0f;    // how far camerhit throws the pivot in its tumble
    float restPullBack = 2.5f;    // how much farther the view stands once the bike is put away
    float flashTime = 1.0f;       // seconds the hit vehicle flashes
    float sparkTime = 0.8f;
    engine::Color flash{2.2f, 1.8f, 0.9f, 1.0f};

    void onEnable() override;
    void lateUpdate() override;
    std::string_view className() const override { return "CrashView"; }

    // What the view frames: the crashed bike, and the still copy of the vehicle it hit, if known.
    engine::GameObject* subject() const { return subject_.get(); }
    engine::GameObject* hitVehicle() const;

private:
    void findHitVehicle(engine::GameObject& bike);
    void burst(engine::Vec3 at);
    void moveDebris(float dt);
    void markHit();
    void frame();

    engine::Ref<engine::GameObject> subject_;
    engine::Ref<engine::GameObject> vehicle_;
    engine::Ref<engine::GameObject> standIn_;
    engine::Vec3 bikeForward_{0.0f, 0.0f, 1.0f};
    engine::Vec3 pivotStart_{0.0f};
    engine::Vec3 focus_{0.0f};
    float radius_ = 3.0f;
    double since_ = 0.0;
    std::vector<engine::Vec3> debrisVelocity_;
};

}  // namespace content
