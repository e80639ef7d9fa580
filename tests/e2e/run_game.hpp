#pragma once
// Runs the real game binary headless on a script and collects what it printed.

#include <string>
#include <vector>

namespace e2e {

struct GameRun {
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output, one JSON line each
    std::string errors;              // standard error

    // The first output line that contains `fragment`, or "" when none does.
    std::string find(const std::string& fragment) const;
};

// `store` is a file path (a fresh temporary one per test keeps runs apart).
GameRun runGame(const std::string& script, const std::string& store, const std::vector<std::string>& extraArgs = {});

// The same in the real window (needs a display: see backends_test::ensureDisplay).
GameRun runGameInWindow(const std::string& script, const std::string& store, const std::vector<std::string>& extraArgs = {});

// A fresh, empty folder under the system's temporary folder, removed with all it
// holds when the test program exits.
std::string freshFolder(const std::string& name);

}  // namespace e2e
