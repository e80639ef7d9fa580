#pragma once
// Runs the real program for the reliability tests: its output, its exit, and the
// ways a test bends its world (a file-size limit, another user, a tracer in front).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/store_test_support.hpp"

namespace reliability {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

struct Launch {
    std::vector<std::string> args;
    std::string script;           // written to script.txt in the folder, passed as --script
    std::string cwd;
    std::optional<rlim_t> fileSizeLimit;
};

// What else a run may change about the program's world.
struct Bend {
    std::vector<std::string> tracer;  // a program the game runs under (strace and its options)
    std::optional<uid_t> user;        // runs as this user instead of root
};

// Everything a descriptor gives until it closes.
inline void drainBoth(int out, int err, std::string& outText, std::string& errText) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[2] = {&outText, &errText};
    for (int open = 2; open > 0;) {
        if (poll(fds, 2, -1) < 0) return;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                texts[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// The program, with a file-size limit when asked (its output goes through pipes, which
// the limit does not touch); SIGXFSZ at its default, as a shell leaves it.
inline ProgramRun runProgram(const Launch& launch, const Bend& bend = {}) {
    std::vector<std::string> args = bend.tracer;
    args.insert(args.end(), {LANESPLIT_BINARY, "--headless"});
    if (!launch.script.empty()) {
        prefs_test::writeFile(launch.cwd + "/script.txt", launch.script);
        args.insert(args.end(), {"--script", launch.cwd + "/script.txt"});
    }
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    // Made before the fork: a child of a test that runs several programs at once only execs.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (!bend.tracer.empty() && std::string_view(*e).starts_with("ASAN_OPTIONS=")) continue;
        env.emplace_back(*e);
    }
    // The leak check cannot run under a tracer.
    if (!bend.tracer.empty()) env.emplace_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(launch.cwd.c_str()) != 0) _exit(126);
        signal(SIGXFSZ, SIG_DFL);
        if (launch.fileSizeLimit) {
            const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (bend.user && (setgid(*bend.user) != 0 || setuid(*bend.user) != 0)) _exit(125);
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (const int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    ProgramRun run;
    drainBoth(out[0], err[0], run.out, run.err);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

inline std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Files in the folder whose name starts with `prefix` (set-aside copies, leftovers).
inline std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) found.push_back(entry.path().string());
    }
    return found;
}

}  // namespace reliability
