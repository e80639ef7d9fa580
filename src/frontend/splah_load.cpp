/*
 * Arms a named timer on start; the string "Goto" must match the method table's entry.
 */
#include "frontend/splah_load.hpp"

#include "platform/core/scene_manager.hpp"
#include "platform/time/engine.hpp"

namespace game {

namespace {
constexpr int kMenuScene = 1;
}

void SplahLoad::Movenext() { invoke("Goto", 3.0); }

void SplahLoad::Goto() { engine().scenes().loadScene(kMenuScene); }

}  // namespace game
