#pragma once
// The OpenGL 3.3 core renderer: draws the scene's render state each frame.
// Every enabled camera in depth order (vertical field of view): the meshes in
// any camera's view volume, each shared mesh kept on the GPU and drawn
// instanced, nearest first, faces turned away culled, lit per vertex by the
// first directional light and the ambient colour, with distance fog per pixel; then its sky as a vertical gradient
// where no mesh was drawn; the see-through meshes blended over both, farthest
// first (TranslucentMeshes); the 3D texts and effect particles in one batch each;
// then the UI canvases on top in one batch.
// A camera with clearToSky draws the sky; otherwise it clears to its
// background colour, or keeps what is below when that colour is transparent.
// Under a render scale below one the cameras draw into a smaller target that is
// scaled up before the UI, which keeps the framebuffer's full resolution.
// It needs a current GL 3.3 (or GLES 3) context when made and while it draws. Its GL objects
// belong to that context and go with it; releaseGl() frees them earlier, so the
// renderer may outlive the window.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/time/engine.hpp"

namespace engine {
class Camera;
class RenderSettings;
class Scene;
class UiSystem;
}  // namespace engine

namespace backends {

struct FrameStats {
    int drawCalls = 0;
    int meshDraws = 0;  // of drawCalls: one per shared mesh in view per camera, plus the merged rest
    int cameras = 0;
    int meshes = 0;
    int triangles = 0;
    int particles = 0;
    // The 3D scene's size: the framebuffer's, or the smaller target's under a render scale.
    int sceneWidth = 0;
    int sceneHeight = 0;
};

// RGBA pixels, top row first.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::array<std::uint8_t, 4> at(int x, int y) const;
};

class GlRenderer final : public engine::EngineSystem {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False (with the reason in the log) when the context or the shaders failed.
    bool ready() const;
    // True on a software rasteriser (Mesa's llvmpipe or softpipe, SwiftShader), where
    // scaling a smaller scene up is a full-screen shading pass of its own.
    bool softwareRasteriser() const;
    // Frees the GL objects now (the context must be current); nothing is drawn after.
    void releaseGl();

    // Size of the framebuffer in pixels (the drawable, not window points, on high-DPI
    // screens), and how many of its pixels make a window point.
    void setFramebufferSize(int width, int height, float pixelsPerPoint = 1.0f);
    int width() const { return width_; }
    int height() const { return height_; }

    // The 3D scene's share of the framebuffer's width and height (0.25 to 1). render()
    // takes it from the engine's RenderScale when there is one.
    void setSceneScale(float scale);
    float sceneScale() const { return sceneScale_; }

    // The engine's render step: draws the active scene.
    void render(engine::Engine& engine) override;
    // Off, the render step draws nothing: frames run ahead unseen (a replay skipping to its end).
    void setDrawing(bool on) { drawing_ = on; }
    // Draws a scene; settings and ui may be null (defaults, canvas stretched to the framebuffer).
    void draw(const engine::Scene& scene, const engine::RenderSettings* settings, const engine::UiSystem* ui);

    const FrameStats& lastFrame() const { return stats_; }
    // The framebuffer as drawn so far this frame (before the buffers are swapped).
    PixelImage readPixels() const;
    // Writes a PNG of the next drawn frame; the result is logged.
    void requestScreenshot(std::string path);
    bool screenshotsPending() const { return !screenshots_.empty(); }

    // The camera's projection and view for an aspect ratio (width / height).
    static engine::Mat4 projection(const engine::Camera& camera, float aspect);
    static engine::Mat4 view(const engine::Camera& camera);

private:
    struct Frame;
    // The frame's lists, cameras, light and target, and the geometry every camera shares, uploaded.
    Frame prepare(const engine::Scene& scene);
    // One camera's pass: its clear, the meshes, its sky, the 3D texts and particles.
    void drawCamera(const engine::Camera& camera, const Frame& frame, const engine::RenderSettings& settings);
    void drawSky(const engine::Camera& camera, const Frame& frame, const engine::RenderSettings& settings);
    // The canvases on top, at the framebuffer's full resolution.
    void drawUi(const engine::UiSystem* ui);
    // Writes the screenshots asked for from the finished frame.
    void capture();
    void drawWorldOverlays(const engine::Camera& camera, const engine::Mat4& viewProjection, std::size_t textVertices,
                           std::size_t particleVertices);

    struct State;
    std::unique_ptr<State> state_;
    bool drawing_ = true;
    int width_ = 1280;
    int height_ = 720;
    float pixelsPerPoint_ = 1.0f;
    float sceneScale_ = 1.0f;
    FrameStats stats_;
    std::vector<std::string> screenshots_;
};

}  // namespace backends
