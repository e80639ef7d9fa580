#pragma once
// Device services in a browser tab: vibration and keeping the screen awake where
// the browser offers them, store pages in a new tab, and quitting as leaving the
// page (the phone's back button ends on the quit question). The page takes no
// screenshots, so the game hides that key.

#include <string>
#include <string_view>

#include "platform/device/device.hpp"

namespace backends {

class WebDeviceBackend final : public engine::DeviceBackend {
public:
    void vibrate() override;
    void setKeepAwake(bool on) override;
    void quit() override;
    bool openUrl(std::string_view url) override;
    bool captureScreenshot(const std::string&) override { return false; }
    bool canCaptureScreenshots() const override { return false; }
};

}  // namespace backends
