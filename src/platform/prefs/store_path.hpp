#pragma once
// Where the settings store lives: the default place, and the one file a given path names.

#include <optional>
#include <string>

namespace engine {

// $XDG_DATA_HOME/lanesplit/progress.db, or $HOME/.local/share/lanesplit/progress.db
// when XDG_DATA_HOME is unset, empty or relative. Creates the folder when needed
// (a failure shows when the store opens). Empty when there is no home at all.
std::string defaultStorePath();

// The absolute path of the store file `given` names, with its folder's links resolved
// and a link as the file itself followed to the file it names, so that every way of
// naming one store gives the same path (and the same lock). An absolute path is also
// never taken as a "file:" address by the library. Nothing is created: a missing
// folder, a folder as the file, or a link to nothing is an error.
std::optional<std::string> resolveStorePath(const std::string& given, std::string& error);

}  // namespace engine
