#pragma once
// The crash view. It waits off to the side until a crash activates it, then
// starts behind and beside the crash site and is thrown past it by its
// camerhit (the pivot's own tumble and push), while its lens keeps aiming at
// the crashed bike and the vehicle it hit. It is not part of the bike, so it
// still shows the stopped ride, dimmed, behind the result panel once the bike
// is put away.

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace content {

class CrashView final : public engine::Behaviour<CrashView> {
public:
    engine::Ref<engine::GameObject> lens;  // the child that carries the camera
    engine::Vec3 startOffset{7.0f, 6.0f, -34.0f};  // from the bike, where the flight starts
    engine::Vec3 aimOffset{0.0f, 0.8f, 3.0f};      // from the bike: between it and what it hit

    void onEnable() override;
    void lateUpdate() override;
    std::string_view className() const override { return "CrashView"; }

private:
    void aim();
    engine::Ref<engine::GameObject> subject_;
    engine::Vec3 focus_{0.0f};
};

}  // namespace content
