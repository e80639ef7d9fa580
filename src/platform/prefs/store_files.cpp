/*
 * Writes, reads, syncs and renames whole files with system calls, and keeps no state between
 * calls. writeDurably fills a file and renameDurably moves it, so a caller can prepare contents
 * under a temporary name and show them under the final one in a single step. setAside takes a free
 * name from asideName and moves a database there together with its companions.
 */
#include "platform/prefs/store_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine::store_files {
namespace fs = std::filesystem;

namespace {

// A suffix longer than "-journal" (8 characters) would need a larger kRoomAfterName.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};
// Room kept after a set-aside name: the longest companion and a "-NN" for a name taken twice.
constexpr std::size_t kRoomAfterName = 8 + 4;

bool syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

// `name.<tail>`, with the name cut so that the whole, and its companions, fit the folder.
std::string fittedName(const fs::path& file, const std::string& tail) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t most = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    std::string name = file.filename().string();
    // With a limit of 255 and a tail of 23 characters, room is 23 + 1 + 12 = 36, so a name longer
    // than 219 is cut to 219. When the tail alone uses up the limit, one character of the name is
    // kept.
    const std::size_t room = tail.size() + 1 + kRoomAfterName;
    if (name.size() + room > most) name.resize(most > room ? most - room : 1);
    return (folder / (name + "." + tail)).string();
}

}  // namespace

bool exists(const std::string& path) {
    // The link itself is looked at, so a link to nothing still counts as a name that is taken.
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string reason(int error) {
    if (error == ENOSPC || error == EDQUOT) return "disk full";
    if (error == EFBIG) return "the file has reached its size limit";
    return std::generic_category().message(error);
}

bool syncFile(const std::string& path) { return syncPath(path, O_RDONLY); }

bool syncFolderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return syncPath(parent.empty() ? std::string(".") : parent.string(), O_RDONLY | O_DIRECTORY);
}

bool renameDurably(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        error = "cannot rename " + from + ": " + ec.message();
        return false;
    }
    syncFolderOf(to);
    return true;
}

bool writeDurably(const std::string& path, std::string_view bytes, std::string& error) {
    // A file of that name is emptied before the new bytes arrive, and a failure can leave a
    // partial one. That is why stageRestore writes under a temporary name first.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot create " + path + ": " + reason(errno);
        return false;
    }
    // The code is passed in because close could overwrite errno.
    const auto fail = [&](int code) {
        ::close(fd);
        error = "cannot write " + path + ": " + reason(code);
        return false;
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        // A write that takes nothing would repeat forever, so it ends as a full disk.
        if (n == 0) return fail(ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    // This does not go through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        error = "cannot write " + path + ": " + reason(errno);
        return false;
    }
    return true;
}

std::optional<std::string> readAll(const std::string& path, std::size_t largest, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat info {};
    // A refusal by type or size sets no errno; starting from 0 lets it be reported as EINVAL.
    errno = 0;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > largest) {
        error = errno != 0 ? errno : EINVAL;
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file shrank after fstat; the short count then fails the read instead of
        // returning a string padded with zeros.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    error = done == bytes.size() ? 0 : (errno != 0 ? errno : EIO);
    ::close(fd);
    if (done != bytes.size()) return std::nullopt;
    return bytes;
}

bool hasCompanions(const std::string& path) {
    for (const char* suffix : kCompanions) {
        if (exists(path + suffix)) return true;
    }
    return false;
}

void removeWithCompanions(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    for (const char* suffix : kCompanions) fs::remove(path + suffix, ec);
}

std::string asideName(const std::string& file, const std::string& why) {
    const std::string base = fittedName(file, why + "-" + timestamp());
    std::string aside = base;
    // The timestamp counts seconds, so a second copy within the same second gets "-2". Leftover
    // companions also make a name taken, since SQLite would pair them with a database moved there.
    for (int n = 2; exists(aside) || hasCompanions(aside); ++n) aside = base + "-" + std::to_string(n);
    return aside;
}

std::optional<std::string> setAside(const std::string& file, const std::string& why, std::string& error) {
    // All parts share one name, because SQLite finds a log by the name of its database. The name
    // is returned even when only companions were there to move.
    const std::string aside = asideName(file, why);
    for (const char* suffix : kCompanions) {
        if (exists(file + suffix) && !renameDurably(file + suffix, aside + suffix, error)) return std::nullopt;
    }
    if (exists(file) && !renameDurably(file, aside, error)) return std::nullopt;
    return aside;
}

}  // namespace engine::store_files
