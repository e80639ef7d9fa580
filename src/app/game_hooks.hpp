#pragma once
// What the script driver knows of the game: the fields it can print and wait
// on, and the button handler of each scene.

#include "app/script_runner.hpp"

namespace app {

DriverHooks gameHooks();

}  // namespace app
