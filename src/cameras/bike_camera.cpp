/*
 * Steps through a list of views and, on each late update, stores the current offset and turns the
 * camera object. Each list is bounds-checked by itself, so their lengths may differ.
 */
#include "cameras/bike_camera.hpp"

#include <cstddef>

namespace game {

void BIKECamera::start() { Static = *this; }

void BIKECamera::lateUpdate() {
    if (camIndex < 0) return;
    const auto i = static_cast<std::size_t>(camIndex);
    if (i < OffectTypes.size()) offset = OffectTypes[i];
    if (i < camRotations.size()) {
        if (engine::GameObject* camera = thisTransform.get()) camera->transform().setEulerAngles(camRotations[i]);
    }
}

void BIKECamera::ChangeCamera() {
    camIndex += 1;
    // With three offsets, index 2 steps to 3 and wraps to 0. The cast comes before the subtraction
    // so that an empty list gives -1, not a huge unsigned value.
    if (camIndex > static_cast<int>(OffectTypes.size()) - 1) camIndex = 0;
}

void BIKECamera::onCommand(std::string_view command) {
    if (command == "ChangeCamera") ChangeCamera();
}

}  // namespace game
