#pragma once
// The device without a screen or a phone: no vibration, no browser, and a
// screenshot that is a real PNG of a plain grey frame, so the file-naming rules
// can be exercised end to end.

#include "platform/device/device.hpp"

namespace engine {

class HeadlessDeviceBackend final : public DeviceBackend {
public:
    static constexpr int kShotWidth = 64;
    static constexpr int kShotHeight = 36;

    void vibrate() override {}
    void setKeepAwake(bool) override {}
    void quit() override {}
    // Nothing to open it in; the address counts as handed over.
    bool openUrl(std::string_view) override { return true; }
    bool captureScreenshot(const std::string& path) override;
};

}  // namespace engine
