#pragma once
// Where the settings store lives when the command line names no file.

#include <string>

namespace engine {

// $XDG_DATA_HOME/lanesplit/progress.db, or $HOME/.local/share/lanesplit/progress.db
// when XDG_DATA_HOME is unset, empty or relative. Creates the folder when needed
// (a failure shows when the store opens). Empty when there is no home at all.
std::string defaultStorePath();

}  // namespace engine
