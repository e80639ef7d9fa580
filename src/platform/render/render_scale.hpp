#pragma once
// How finely the 3D scene is drawn, so the game holds its frame rate where
// drawing is what runs late: the renderer draws the cameras into a smaller target
// and scales it up, while the UI stays at the screen's own resolution.
//
// The scale is a density: drawn pixels per window point (per CSS pixel on a
// page). A display offers up to its own density; by default we draw at most
// `kComfortableDensity` of it (a phone's 2.6 device pixels per CSS pixel cost
// 3× the pixels for a picture few can tell apart) and never below half the
// pixels of that. In automatic mode the density follows the measured frame
// times, one window of frames at a time:
// - a window whose slow frames (its 90th percentile) miss the frame budget
//   lowers the pixel count in proportion to how late they were;
// - a window well inside the budget raises it a step, so a fast machine climbs
//   back to the full density, and past the comfortable one where the display has more;
// - where frames come paced by the display (vsync, a browser's animation frames)
//   a frame on time says nothing of the room left: after holding on time for a
//   while the scale tries a step up, and a step that runs late is taken back and
//   tried again only after twice the wait;
// - a step down that does not make frames faster by at least half of what its
//   pixels would save (where scaling the picture up costs as much as the pixels
//   saved, as on a software rasteriser) is taken back too, and no step down is
//   tried for a while, again twice as long each time.
// A fixed scale draws at that fraction of the display's density and never moves.

#include <array>
#include <cstddef>
#include <optional>

#include "platform/time/engine.hpp"

namespace engine {

class RenderScale final : public EngineSystem {
public:
    // The most a page draws by default, in device pixels per CSS pixel.
    static constexpr float kComfortableDensity = 1.5f;
    // The least share of the comfortable pixel count the automatic scale goes down to.
    static constexpr float kLeastPixelShare = 0.5f;
    // The frame budget: 60 frames a second.
    static constexpr double kFrameBudget = 1.0 / 60.0;
    // Frames judged together.
    static constexpr std::size_t kWindow = 30;

    // The display's density: device pixels per window point (1 on most desktops).
    void setDisplayDensity(float deviceDensity);
    float displayDensity() const { return display_; }

    // A fixed fraction (0.25 to 1) of the display's density, or automatic (nullopt).
    void setFixed(std::optional<float> fraction);
    std::optional<float> fixed() const { return fixed_; }

    // One frame's measured time, start to start, in seconds.
    void addFrame(double seconds);

    // Drawn pixels per window point for the 3D scene now.
    float density() const { return fixed_ ? *fixed_ * display_ : density_; }
    float lowest() const;
    float comfortable() const { return display_ < kComfortableDensity ? display_ : kComfortableDensity; }
    float highest() const { return display_; }

    // The scene's share of a framebuffer drawn at `framebufferDensity` pixels a point (at most 1).
    float sceneScale(float framebufferDensity) const;
    // The density to size a page's canvas to: the scene's, but at least the
    // comfortable one (so the UI stays sharp) and at most the display's, in steps of
    // a tenth so a canvas is not resized for every small move.
    float canvasDensity() const;

private:
    void judgeWindow();
    void setDensity(float density);

    float display_ = 1.0f;
    float density_ = 1.0f;
    std::optional<float> fixed_;
    std::array<double, kWindow> frames_{};
    std::size_t count_ = 0;
    // Windows on time in a row, the windows to hold before trying a step up, and
    // the density of the step being tried (0 when none).
    int onTime_ = 0;
    int holdBeforeProbe_ = 4;
    float probeFrom_ = 0.0f;
    // The density before the last step down and its window's median frame (0 when
    // none is being judged), the windows left before another step down may be
    // tried, and the next such wait.
    float dropFrom_ = 0.0f;
    double medianBeforeDrop_ = 0.0;
    int dropHold_ = 0;
    int dropWait_ = 16;
};

}  // namespace engine
