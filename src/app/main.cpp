// lanesplit: the program. Opens the game in a window, or runs it headless;
// either way a script can drive it (the end-to-end tests and replays do).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

#include "app/frame_loop.hpp"
#include "app/game_hooks.hpp"
#include "app/game_setup.hpp"
#include "app/script.hpp"
#include "app/script_runner.hpp"
#include "app/window_run.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_path.hpp"
#include "platform/time/engine.hpp"

namespace {

bool readScript(const std::string& path, std::string& text) {
    if (path == "-") {
        std::ostringstream s;
        s << std::cin.rdbuf();
        text = s.str();
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"lanesplit: an endless motorbike traffic ride"};
    bool headless = false;
    bool fullscreen = false;
    bool stats = false;
    std::string storePath;
    std::string scriptPath;
    double seconds = 3.0;
    double fps = 60.0;
    std::uint64_t seed = 0;
    cli.add_flag("--headless", headless, "fixed clock, no window, silent");
    cli.add_flag("--fullscreen", fullscreen, "start fullscreen (F11 switches)");
    cli.add_flag("--stats", stats, "in a window: print each scene's median and 99th-percentile frame time and draw calls at exit");
    cli.add_option("--store", storePath, "settings store file (\":memory:\" keeps nothing)");
    cli.add_option("--script", scriptPath, "script to run (- reads standard input)");
    cli.add_option("--seconds", seconds, "game seconds to run headless without a script")->check(CLI::NonNegativeNumber);
    cli.add_option("--fps", fps, "frames per second of the fixed clock (default 60)")->check(CLI::Range(1.0, 1000.0));
    cli.add_option("--seed", seed, "seed of the random source (default 1 headless, random in a window)");
    CLI11_PARSE(cli, argc, argv);

    // The whole script is read and checked before anything runs.
    std::vector<app::ScriptCommand> script;
    if (!scriptPath.empty()) {
        std::string text;
        if (!readScript(scriptPath, text)) {
            std::fprintf(stderr, "lanesplit: cannot read the script %s\n", scriptPath.c_str());
            return 2;
        }
        auto parsed = app::parseScript(text);
        if (auto* error = std::get_if<app::ScriptError>(&parsed)) {
            std::fprintf(stderr, "%s\n", error->describe().c_str());
            return 2;
        }
        script = std::move(std::get<std::vector<app::ScriptCommand>>(parsed));
    }
    if (cli.count("--seed") == 0) seed = headless ? 1 : std::random_device{}();

    if (storePath.empty()) storePath = engine::defaultStorePath();
    engine::OpenResult opened = engine::SettingsStore::open({.path = storePath});
    for (const std::string& m : opened.messages) std::fprintf(stderr, "lanesplit: %s\n", m.c_str());
    if (opened.status == engine::OpenStatus::AlreadyInUse) return 1;

    engine::Engine eng({.seed = seed});
    app::installGame(eng, opened.store);

    auto play = [&](const std::function<void(double)>& frame) -> int {
        app::startGame(eng);
        if (!scriptPath.empty()) {
            app::ScriptRunner runner(eng, fps, std::cout, std::cerr, app::gameHooks());
            if (frame) runner.setFrameDriver(frame);
            return runner.run(script);
        }
        if (headless) {
            const auto frames = static_cast<long>(seconds * fps);
            for (long i = 0; i < frames && !eng.quitRequested(); ++i) {
                eng.frame(1.0 / fps);
                opened.store.poll();
            }
            std::printf("lanesplit: ran %ld frames headless; scene \"%s\".\n", frames, eng.scene().name().c_str());
            return 0;
        }
        app::runFrames(eng, frame);
        return 0;
    };

    if (headless) return play({});
    return app::runInWindow(eng, {.fullscreen = fullscreen, .stats = stats}, play);
}
