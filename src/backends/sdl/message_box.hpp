#pragma once
// A message the player must see before the game goes on, in a window of its
// own (for a game started from the desktop, where nobody reads stderr).

#include <string>

namespace backends {

// Blocks until the player closes it; false when there is no display to show it on.
bool showErrorBox(const std::string& title, const std::string& text);

}  // namespace backends
