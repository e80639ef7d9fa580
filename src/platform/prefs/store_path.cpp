/*
 * Picks the default store file and turns a given path into the one real file it names. The default
 * comes from the environment first and the system's user database last. resolveStorePath works
 * from the outside in: it resolves the folder, then a link at the file's name, then checks what
 * stands there.
 */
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
    // A relative value would follow the working folder: it counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    // The call also returns 0 when the user has no entry, so found is checked too. pw_dir points
    // into buffer, and the return copies it out.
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

std::optional<std::string> resolveStorePath(const std::string& given, std::string& error) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(given, ec);
    // A path such as "saves/" has an empty last part and so names a folder.
    if (ec || absolute.filename().empty() || absolute.filename() == "." || absolute.filename() == "..") {
        error = given + " names a folder, not a file";
        return std::nullopt;
    }
    // Only the folder goes through canonical, which fails on a missing path: the store file itself
    // may not exist yet.
    const fs::path folder = fs::canonical(absolute.parent_path(), ec);
    if (ec || !fs::is_directory(folder, ec)) {
        error = "the folder " + absolute.parent_path().string() + " does not exist";
        return std::nullopt;
    }
    fs::path file = folder / absolute.filename();
    const fs::file_status status = fs::symlink_status(file, ec);
    if (fs::is_symlink(status)) {
        // With /a/p.db linking to /b/q.db, the result is /b/q.db.
        const fs::path target = fs::canonical(file, ec);
        if (ec) {
            error = file.string() + " is a link to nothing";
            return std::nullopt;
        }
        file = target;
    }
    const fs::file_status found = fs::status(file, ec);
    if (fs::is_directory(found)) {
        error = file.string() + " is a folder, not a file";
        return std::nullopt;
    }
    // A missing file passes; a pipe, socket or device is refused.
    if (fs::exists(found) && !fs::is_regular_file(found)) {
        error = file.string() + " is not a file";
        return std::nullopt;
    }
    return file.string();
}

}  // namespace engine
