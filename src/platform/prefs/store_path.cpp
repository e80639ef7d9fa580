#include "platform/prefs/store_path.hpp"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return {};
}

}  // namespace

std::string defaultStorePath() {
    fs::path dataHome;
    // A relative value would follow the working folder; such values are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        dataHome = xdg;
    } else if (const std::string home = homeFolder(); !home.empty()) {
        dataHome = fs::path(home) / ".local" / "share";
    } else {
        return {};
    }
    const fs::path folder = dataHome / "lanesplit";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return (folder / "progress.db").string();
}

}  // namespace engine
