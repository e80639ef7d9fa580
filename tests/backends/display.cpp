/*
 * Gives the window tests an X display. A DISPLAY already set is used as it is; otherwise Xvfb is
 * looked up in PATH and started, and DISPLAY is set to the number it reports through a pipe. The
 * server's process id is kept in one static object, which decides what ownScreen returns and stops
 * the server at exit. A later call of ensureDisplay finds DISPLAY set and starts no second server.
 */
#include "display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

extern char** environ;

namespace backends_test {

namespace {

std::string findXvfb() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // After a trailing colon start equals the size; substr then gives an empty entry, which is
    // skipped like any other empty one.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/Xvfb").c_str(), X_OK) == 0) return dir + "/Xvfb";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// The Xvfb this process started; stopped when the process ends.
struct XvfbProcess {
    pid_t pid = -1;
    ~XvfbProcess() {
        // The test matters: kill with -1 would signal every process this user may signal.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};
XvfbProcess xvfb;
// Must match the size given to -screen in startXvfb.
constexpr ScreenSize kOwnScreen{2560, 1440};

// Xvfb picks a free display number itself and tells it through a pipe, so
// test processes started side by side never race for one.
bool startXvfb(const std::string& binary) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child needs only the write end. That one stays open across the exec, and its number is
    // passed to -displayfd.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string args[] = {binary,      "-displayfd", std::to_string(fds[1]), "-screen", "0", "2560x1440x24",
                          "-nolisten", "tcp"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(), args[4].data(),
                    args[5].data(), args[6].data(), args[7].data(), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The number is complete only with its newline, as a pipe may deliver it in pieces. The short
    // polls let the ten-second limit be checked even when nothing arrives.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[32];
        // Returns 0 once the child has exited, because the parent closed its own copy of the write
        // end above.
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;  // Xvfb ended without a display
        number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return false;
    }
    number.erase(number.find('\n'));
    // Stored only after success; the failure path has already stopped and reaped the child itself.
    xvfb.pid = pid;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

}  // namespace

ScreenSize ownScreen() { return xvfb.pid > 0 ? kOwnScreen : ScreenSize{}; }

std::string ensureDisplay() {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none.
    if (display && *display) return {};
    const std::string binary = findXvfb();
    if (binary.empty()) return "no DISPLAY and no Xvfb to make one (install xvfb)";
    if (startXvfb(binary)) return {};
    return "Xvfb could not be started";
}

}  // namespace backends_test
