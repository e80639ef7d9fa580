#include "e2e/run_game.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace e2e {
namespace {

// A file that cannot be opened reads as an empty string, with no error raised.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

std::string GameRun::find(const std::string& fragment) const {
    for (const auto& l : lines) {
        if (l.find(fragment) != std::string::npos) return l;
    }
    return {};
}

namespace {

// The folders this test program made, removed when it exits.
struct MadeFolders {
    std::vector<std::filesystem::path> paths;
    ~MadeFolders() {
        // The error_code overload does not throw on a failed removal, so one stubborn folder does
        // not stop the rest.
        std::error_code ec;
        for (const auto& p : paths) std::filesystem::remove_all(p, ec);
    }
};

}  // namespace

std::string freshFolder(const std::string& name) {
    static MadeFolders made;
    // The process id keeps test programs running at once apart; reusing a name within one program
    // empties the earlier folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("lanesplit-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    made.paths.push_back(dir);
    return dir.string();
}

namespace {

GameRun launch(const std::string& script, const std::string& store, std::vector<std::string> args, bool window);

}  // namespace

GameRun runGame(const std::string& script, const std::string& store, const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return launch(script, store, args, false);
}

GameRun runGameInWindow(const std::string& script, const std::string& store, const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args = {"--seed", "1"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return launch(script, store, args, true);
}

namespace {

GameRun launch(const std::string& script, const std::string& store, std::vector<std::string> extraArgs, bool window) {
    const std::filesystem::path dir = std::filesystem::path(store).parent_path();
    const auto scriptFile = dir / "script.txt";
    const auto outFile = dir / "out.txt";
    const auto errFile = dir / "err.txt";
    std::ofstream(scriptFile) << script;

    // LANESPLIT_E2E_BINARY runs the same tests on another build of the game (the browser build under node).
    const char* binary = std::getenv("LANESPLIT_E2E_BINARY");
    std::vector<std::string> args = {binary && *binary ? binary : LANESPLIT_BINARY, "--script", scriptFile.string(),
                                     "--store", store};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());

    GameRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (window) {
            // The GL driver's own leaks are not ours to report.
            ::setenv("LSAN_OPTIONS", "suppressions=" LANESPLIT_LSAN_SUPPRESSIONS, 1);
#if defined(__clang__)
            // Mesa's leaks show only after its driver is unloaded, past suppressing (tests/CMakeLists.txt).
            const char* asan = std::getenv("ASAN_OPTIONS");
            ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
#endif
            ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            // These runs look at pictures, not speed: a few rasteriser threads keep the leak
            // check's stop-the-world at exit short (with sixteen, its tracer once crashed under load).
            ::setenv("LP_NUM_THREADS", "2", 0);
        }
        std::freopen(outFile.c_str(), "w", stdout);
        std::freopen(errFile.c_str(), "w", stderr);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream out(readFile(outFile));
    for (std::string line; std::getline(out, line);) run.lines.push_back(line);
    run.errors = readFile(errFile);
    return run;
}

}  // namespace

}  // namespace e2e
