/*
 * Carries out device requests with direct SDL calls, apart from screenshots, which go to the
 * callback given at construction. Vibration keeps state: the first request looks for a haptic
 * device, and later ones reuse that result or fall back to the gamepads.
 */
#include "backends/sdl/sdl_device_backend.hpp"

#include <SDL.h>

#include "platform/log/log.hpp"

namespace backends {

namespace {
constexpr float kRumbleStrength = 0.6f;
constexpr Uint32 kRumbleMs = 120;
}  // namespace

SdlDeviceBackend::SdlDeviceBackend(std::function<bool(const std::string&)> capture) : capture_(std::move(capture)) {}

SdlDeviceBackend::~SdlDeviceBackend() {
    // A non-null handle also means the haptic subsystem is still initialised, so both are released
    // here, the device first.
    if (haptic_) {
        SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

void SdlDeviceBackend::vibrate() {
    if (!hapticTried_) {
        // Set before the search, so a machine without a haptic device is not searched again on
        // each call.
        hapticTried_ = true;
        // Most desktops have no rumble device: then only a gamepad can shake.
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            SDL_Haptic* h = SDL_HapticOpen(0);
            if (h && SDL_HapticRumbleInit(h) == 0) {
                haptic_ = h;
            } else if (h) {
                // The device opened but cannot play the simple rumble effect, so it is closed and
                // haptic_ stays null.
                SDL_HapticClose(h);
            }
        }
        if (!haptic_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    if (haptic_) {
        SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), kRumbleStrength, kRumbleMs);
        return;
    }
    // Else a gamepad's rumble (the event pump keeps the pads open, so this only borrows them).
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
            // SDL takes motor strength as 16 bits: 0.6 * 65535 gives 39321, used for both motors.
            const auto strength = static_cast<Uint16>(kRumbleStrength * 0xFFFF);
            SDL_GameControllerRumble(pad, strength, strength, kRumbleMs);
            SDL_GameControllerClose(pad);
        }
    }
}

void SdlDeviceBackend::setKeepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlDeviceBackend::quit() {
    SDL_Event e{};
    // SdlEventPump::pump turns this event into quitRequested(), just as when the player closes the
    // window.
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

bool SdlDeviceBackend::openUrl(std::string_view url) {
    // A string_view need not end in a null character, which SDL_OpenURL needs.
    const std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) {
        engine::logWarning("device", "could not open " + u + " (" + SDL_GetError() + ")");
        return false;
    }
    return true;
}

// An empty callback gives false instead of throwing std::bad_function_call.
bool SdlDeviceBackend::captureScreenshot(const std::string& path) { return capture_ && capture_(path); }

}  // namespace backends
