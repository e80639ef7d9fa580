/*
 * Calls `frame` with 0.0 until quit is requested, testing before each call.
 */
#include "app/frame_loop.hpp"

#include "platform/time/engine.hpp"

namespace app {

void runFrames(engine::Engine& engine, const std::function<void(double)>& frame) {
    while (!engine.quitRequested()) frame(0.0);
}

}  // namespace app
