/*
 * Passes a vibration request, made directly or as the text command, to the device service if one
 * is found.
 */
#include "bike/vibrate.hpp"

#include "platform/device/device.hpp"

namespace game {

void vibrate::vibratae() {
    if (engine::Device* device = findService<engine::Device>()) device->vibrate();
}

void vibrate::onCommand(std::string_view command) {
    if (command == "vibratae") vibratae();
}

}  // namespace game
