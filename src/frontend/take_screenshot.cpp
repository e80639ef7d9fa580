/*
 * Polls the key each frame and, on a press, counts upwards until a file name is free, then
 * captures to it.
 */
#include "frontend/take_screenshot.hpp"

#include <filesystem>
#include <string>

#include "platform/device/device.hpp"
#include "platform/input/input.hpp"

namespace game {

void TakeScreenshot::update() {
    const auto* input = findService<engine::Input>();
    auto* device = findService<engine::Device>();
    if (!input || !device || !device->canCaptureScreenshots() || !input->getKeyDown("f9")) return;
    // The existence test and the capture look in the same folder.
    const std::filesystem::path folder = device->picturesFolder();
    std::string path;
    do {
        // Kept between presses, so the next search resumes after the last number; if
        // screenshot1.png exists, the first press takes 2.
        ++screenshotCount;
        path = (folder / ("screenshot" + std::to_string(screenshotCount) + ".png")).string();
    } while (device->fileExists(path));
    device->captureScreenshot(path);
}

}  // namespace game
