/*
 * Matches the canvas's drawing buffer to its CSS size times the density the render scale settles
 * on.
 */
#include "backends/web/canvas_density.hpp"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/render/render_scale.hpp"

namespace backends {

namespace {
// SDL's canvas, Module.canvas.
constexpr const char* kCanvas = "#canvas";
}  // namespace

void fitCanvas(engine::RenderScale& scale) {
    // Must come before canvasDensity() is read below, so that the density can take the current
    // pixel ratio into account.
    scale.setDisplayDensity(static_cast<float>(emscripten_get_device_pixel_ratio()));
    double cssWidth = 0.0, cssHeight = 0.0;
    if (emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
    // Written as negations so that NaN is turned away too.
    if (!(cssWidth > 0.0) || !(cssHeight > 0.0)) return;
    const double density = scale.canvasDensity();
    // 390 CSS pixels at density 1.5 give 585; a sliver that rounds to 0 still gets one pixel.
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * density)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * density)));
    int current[2] = {0, 0};
    emscripten_get_canvas_element_size(kCanvas, &current[0], &current[1]);
    // Resizing reallocates the drawing buffer (and clears it): only on a real change.
    if (current[0] != width || current[1] != height) emscripten_set_canvas_element_size(kCanvas, width, height);
}

}  // namespace backends
