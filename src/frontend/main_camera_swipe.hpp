#pragma once
// The garage camera: a pivot that turns slowly on its own and follows the
// player's swipes, within limits, with smoothing.

#include <string_view>

#include "platform/core/behaviour.hpp"
#include "platform/core/game_object.hpp"

namespace game {

class MainCameraSwipe final : public engine::Behaviour<MainCameraSwipe> {
public:
    float _defaultRotationSpeed = 0.0f;   // degrees per second about the vertical axis when idle
    float _draggedRotationSpeed = 0.0f;   // degrees per pixel of drag per second of frame time
    float _rotationSmoothingFactor = 0.0f;  // per second
    float _minYRotation = 0.0f;
    float _maxYRoation = 0.0f;
    float _minXRotation = 0.0f;
    float _maxXRotation = 0.0f;
    engine::Ref<engine::GameObject> _cameraRotationPoint;  // "Camera Rotation Point", found at start
    engine::Quat _localRoation = engine::identityRotation();
    float _x = 0.0f;  // turn about the vertical axis
    float _y = 0.0f;  // tilt about the horizontal axis
    bool _draggingStatus = false;

    void start() override;
    void update() override;
    void onBeginDrag(const engine::PointerEvent&) override { _draggingStatus = true; }
    void onDrag(const engine::PointerEvent& event) override;
    void onEndDrag(const engine::PointerEvent&) override { _draggingStatus = false; }

    void defaultDragging();
    void cameraRotation();
    // Folds one turn off an angle past ±360, then clamps it to [min, max].
    static float clampRotation(float angle, float min, float max);

    std::string_view className() const override { return "MainCameraSwipe"; }
};

}  // namespace game
