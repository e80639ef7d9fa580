#pragma once
// Device services: vibration, keeping the screen awake, quitting, opening a
// store page, screen capture and a file-exists test. A backend does the real
// work; the headless one records the calls.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/engine.hpp"

namespace engine {

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    virtual void vibrate() = 0;
    virtual void setKeepAwake(bool on) = 0;
    virtual void quit() = 0;
    virtual bool openUrl(std::string_view url) = 0;
    // Writes a PNG of the current frame; false when it could not.
    virtual bool captureScreenshot(const std::string& path) = 0;
    // What the platform cannot do is hidden from the player (a browser tab cannot quit).
    virtual bool canQuit() const { return true; }
    virtual bool canCaptureScreenshots() const { return true; }
};

class Device final : public EngineSystem {
public:
    // Starts on the headless backend; the window replaces it.
    explicit Device(Engine& engine);
    ~Device() override;
    // A null backend puts the headless one back.
    void setBackend(std::unique_ptr<DeviceBackend> backend);

    void vibrate();
    void setKeepAwake(bool on);
    bool keepAwake() const { return keepAwake_; }
    // Asks the backend to close the window and ends the engine's run.
    void quit();
    // Only https addresses are opened; anything else is refused with a log line.
    bool openUrl(std::string_view url);
    // Writes a PNG to `path`; the outcome is logged.
    bool captureScreenshot(const std::string& path);
    bool fileExists(const std::string& path) const;
    bool canQuit() const { return backend_->canQuit(); }
    bool canCaptureScreenshots() const { return backend_->canCaptureScreenshots(); }
    // Where screenshots go: $XDG_PICTURES_DIR, else the desktop's user-dirs pictures
    // folder, else ~/Pictures; the folder is created when missing. Without a home,
    // the working directory.
    std::string picturesFolder() const;

    // Calls made (every backend; tests read them).
    struct Calls {
        int vibrations = 0;
        int quits = 0;
        std::vector<std::string> urls;
        std::vector<std::string> screenshots;
    };
    const Calls& calls() const { return calls_; }

private:
    Engine& engine_;
    std::unique_ptr<DeviceBackend> backend_;
    bool keepAwake_ = false;
    Calls calls_;
};

}  // namespace engine
