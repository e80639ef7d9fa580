#pragma once
// A camera with a list of fixed view angles; ChangeCamera steps to the next one.

#include <vector>

#include "cameras/cameras_state.hpp"
#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace game {

class BIKECamera final : public engine::Behaviour<BIKECamera>, public BIKECameraState {
public:
    engine::Ref<engine::GameObject> thisTransform;  // the camera object it turns
    std::vector<engine::Vec3> OffectTypes;          // one per view
    std::vector<engine::Vec3> camRotations;         // Euler degrees, one per view
    engine::Vec3 offset{0.0f};
    int camIndex = 0;

    void start() override;
    void lateUpdate() override;
    void onCommand(std::string_view command) override;
    std::string_view className() const override { return "BIKECamera"; }

    void ChangeCamera();

    static constexpr auto methods = engine::MethodTable{
        engine::method("ChangeCamera", &BIKECamera::ChangeCamera),
    };
};

}  // namespace game
