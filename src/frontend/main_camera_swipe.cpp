/*
 * Keeps two target angles, one for the turn and one for the tilt, and eases a pivot object towards
 * them every frame. With no drag under way, update() advances the turn at the default speed;
 * during a drag, onDrag() changes both angles instead. Both paths limit the angles before
 * cameraRotation() applies them. start() has to find the pivot, or the angles change and nothing
 * turns.
 */
#include "frontend/main_camera_swipe.hpp"

#include <algorithm>
#include <cmath>

#include "platform/time/engine.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_system.hpp"

namespace game {

void MainCameraSwipe::start() { _cameraRotationPoint = find("Camera Rotation Point"); }

void MainCameraSwipe::update() {
    if (!_draggingStatus) defaultDragging();
    cameraRotation();
}

void MainCameraSwipe::onDrag(const engine::PointerEvent& event) {
    // Pointer events come in canvas units; the speed is tuned per screen pixel.
    engine::Vec2 delta = event.delta;
    if (const auto* ui = findService<engine::UiSystem>()) {
        // Subtracting two mapped points cancels any offset and leaves pixels per canvas unit; abs
        // drops the sign in case the two spaces have opposite axes.
        const engine::Vec2 scale = glm::abs(ui->toScreen(engine::Vec2{1.0f, 1.0f}) - ui->toScreen(engine::Vec2{0.0f}));
        delta *= scale;
    }
    const float dt = time().deltaTime();
    _x += delta.x * dt * _draggedRotationSpeed;
    _y += delta.y * dt * _draggedRotationSpeed;
    // The names cross here: _x turns about the vertical Y axis and so takes the Y limits, and _y
    // takes the X limits.
    _x = clampRotation(_x, _minYRotation, _maxYRoation);
    _y = clampRotation(_y, _minXRotation, _maxXRotation);
}

void MainCameraSwipe::defaultDragging() {
    _x = clampRotation(_x + _defaultRotationSpeed * time().deltaTime(), _minYRotation, _maxYRoation);
}

void MainCameraSwipe::cameraRotation() {
    _localRoation = engine::fromEuler(_y, _x, 0.0f);
    engine::GameObject* pivot = _cameraRotationPoint.get();
    if (!pivot) return;
    // The cap makes a long frame land on the target instead of passing it: at factor 8, half a
    // second gives 4, held to 1.
    const float t = std::clamp(time().deltaTime() * _rotationSmoothingFactor, 0.0f, 1.0f);
    pivot->transform().setRotation(glm::slerp(pivot->transform().rotation(), _localRoation, t));
}

float MainCameraSwipe::clampRotation(float angle, float min, float max) {
    // With limits of ±360, 365 becomes 5.
    if (angle > 360.0f) angle -= 360.0f;
    if (angle < -360.0f) angle += 360.0f;
    // Limits first low, then high, so crossed limits still give a defined answer.
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

}  // namespace game
