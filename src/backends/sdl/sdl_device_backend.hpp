#pragma once
// Device services in the window: vibration through SDL haptics (when a
// rumble device is present) or a gamepad's rumble, keep-awake by holding off the screen saver,
// quit, opening a URL, and screenshots through the renderer's capture.

#include <functional>
#include <string>
#include <string_view>

#include "platform/device/device.hpp"

namespace backends {

class SdlDeviceBackend final : public engine::DeviceBackend {
public:
    // `capture` writes a PNG of the current frame (the renderer's back-buffer read).
    explicit SdlDeviceBackend(std::function<bool(const std::string&)> capture);
    ~SdlDeviceBackend() override;
    SdlDeviceBackend(const SdlDeviceBackend&) = delete;
    SdlDeviceBackend& operator=(const SdlDeviceBackend&) = delete;

    void vibrate() override;
    void setKeepAwake(bool on) override;
    // Posts a quit event: the window loop ends after the frame.
    void quit() override;
    bool openUrl(std::string_view url) override;
    bool captureScreenshot(const std::string& path) override;

private:
    void* haptic_ = nullptr;  // SDL_Haptic
    bool hapticTried_ = false;
    std::function<bool(const std::string&)> capture_;
};

}  // namespace backends
