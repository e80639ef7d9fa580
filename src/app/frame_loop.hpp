#pragma once
// Runs window frames (of real time) until the game quits. On a desktop this is a
// plain loop; in a browser the page's animation frames call `frame`, and this
// never returns.

#include <functional>

namespace engine {
class Engine;
}

namespace app {

void runFrames(engine::Engine& engine, const std::function<void(double)>& frame);

}  // namespace app
