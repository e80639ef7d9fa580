#pragma once
// How many pixels the page's canvas draws: its drawing buffer is sized to its CSS
// size times the render scale's canvas density, which stays at about 1.5 device
// pixels per CSS pixel unless the frame times leave room for the display's full
// density. The page's CSS size and touches are untouched; only the buffer changes.

namespace engine {
class RenderScale;
}

namespace backends {

// Tells `scale` the device's pixel ratio and resizes the canvas's drawing buffer
// when the density it asks for gives another size. Once a frame, before the
// framebuffer's size is read.
void fitCanvas(engine::RenderScale& scale);

}  // namespace backends
