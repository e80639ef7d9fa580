#pragma once
// A device backend for a platform that lacks what the desktop has (a browser
// tab cannot quit, a page takes no screenshots): it does nothing, and says which
// of the two it can do.

#include <string>
#include <string_view>

#include "platform/device/device.hpp"

namespace testing_support {

class LimitedDevice final : public engine::DeviceBackend {
public:
    struct Can {
        bool quit = true;
        bool screenshots = true;
    };
    explicit LimitedDevice(Can can) : can_(can) {}

    void vibrate() override {}
    void setKeepAwake(bool) override {}
    void quit() override {}
    bool openUrl(std::string_view) override { return false; }
    bool captureScreenshot(const std::string&) override { return false; }
    bool canQuit() const override { return can_.quit; }
    bool canCaptureScreenshots() const override { return can_.screenshots; }

private:
    Can can_;
};

}  // namespace testing_support
