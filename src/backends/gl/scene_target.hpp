#pragma once
// The smaller target the 3D scene is drawn into when the render scale is below
// one: colour and depth at the scaled size, scaled up onto the window's
// framebuffer afterwards (linear filtering), so the UI drawn after it keeps the
// screen's own sharpness. Needs the GL context current; release() frees it.

namespace backends {

class SceneTarget {
public:
    SceneTarget() = default;
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Draws go to the target from now on, at width × height pixels (made or
    // remade when the size changes). False when the driver refused the target;
    // the caller then draws at full size.
    bool bind(int width, int height);
    // Scales what was drawn up onto the default framebuffer's width × height and binds it.
    void present(int width, int height) const;
    // Frees the GL objects (the context must be current).
    void release();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool failed_ = false;
};

}  // namespace backends
