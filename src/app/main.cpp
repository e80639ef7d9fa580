// lanesplit: the program. Opens the game in a window, or runs it headless;
// either way a script can drive it (the end-to-end tests and replays do).
#include <CLI/CLI.hpp>

#include <sys/stat.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "app/frame_loop.hpp"
#include "app/game_hooks.hpp"
#include "app/game_setup.hpp"
#include "app/replay_run.hpp"
#include "app/ride_replays.hpp"
#include "app/script.hpp"
#include "app/script_runner.hpp"
#include "app/stop_signals.hpp"
#include "app/watch_run.hpp"
#include "app/window_run.hpp"
#include "backends/sdl/message_box.hpp"
#include "content/menu_store_banner.hpp"
#include "platform/log/log.hpp"
#include "platform/portable/portable.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_path.hpp"
#include "platform/time/engine.hpp"

namespace {

// The whole script, at most app::kMaxScriptBytes; an error message otherwise.
std::optional<std::string> readScript(const std::string& path, std::string& text) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (path != "-") {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return path + " is a folder, not a script";
        file.open(path, std::ios::binary);
        if (!file) return "cannot read the script " + path;
        in = &file;
    }
    // Read in pieces with a bound, so /dev/zero or a huge file is refused instead of filling memory.
    std::string chunk(64 * 1024, '\0');
    while (*in) {
        in->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        text.append(chunk.data(), static_cast<std::size_t>(in->gcount()));
        if (text.size() > app::kMaxScriptBytes) {
            return "the script " + path + " is larger than " + std::to_string(app::kMaxScriptBytes >> 20) + " MiB";
        }
    }
    if (in->bad()) return "cannot read the script " + path;
    return std::nullopt;
}

// A seed is a whole number from 0 to 2^64 - 1, written in decimal.
std::optional<std::uint64_t> parseSeed(const std::string& text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// A number from `low` to `high`, written in decimal; nan and infinity are refused too.
CLI::Validator numberIn(double low, double high, const std::string& what) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const std::optional<double> value = engine::portable::parseDouble(text);
            if (value && *value >= low && *value <= high) return {};
            return "takes " + what + ", not \"" + text + "\"";
        },
        "");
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
    std::string seedText;
    std::string logLevel = "warning";
    std::string renderScaleText;
    std::string replayPath;
    std::string recordPath;
    cli.add_flag("--headless", headless, "fixed clock, no window, silent");
    cli.add_flag("--fullscreen", fullscreen, "start fullscreen (F11 switches)");
    cli.add_flag("--stats", stats, "in a window: print each scene's median and 99th-percentile frame time and draw calls at exit");
    cli.add_option("--store", storePath, "settings store file (\":memory:\" keeps nothing)");
    cli.add_option("--script", scriptPath, "script to run (- reads standard input)");
    cli.add_option("--seconds", seconds, "game seconds to run headless without a script (0 to 10000000)")
        ->check(numberIn(0.0, 1.0e7, "a number of seconds from 0 to 10000000"));
    cli.add_option("--fps", fps, "frames per second of the fixed clock, 1 to 1000 (default 60)")
        ->check(numberIn(1.0, 1000.0, "a number of frames per second from 1 to 1000"));
    cli.add_option("--seed", seedText, "seed of the random source, 0 to 18446744073709551615 (default 1 headless, random in a window)");
    cli.add_option("--render-scale", renderScaleText,
                   "in a window: the 3D scene at this share of the screen's resolution, 0.25 to 1, or auto "
                   "(chosen from the frame times; the default unless the settings hold a choice, or on a software "
                   "rasteriser, which draws at full scale)")
        ->check(CLI::IsMember({"auto"}) | numberIn(0.25, 1.0, "auto or a share from 0.25 to 1"));
    cli.add_option("--replay", replayPath,
                   "play a recorded ride (in the window, or headless printing its score and hash); "
                   "the settings store is not touched");
    cli.add_option("--record", recordPath, "write each ride's recording to this file as the ride ends");
    cli.add_option("--log", logLevel, "what the terminal shows: error, warning (the default), info or debug")
        ->envname("LANESPLIT_LOG")
        ->check(CLI::IsMember({"error", "warning", "info", "debug"}));
    CLI11_PARSE(cli, argc, argv);
    engine::setLogLevel(*engine::parseLogLevel(logLevel));
    // A size limit on files must be a write error the store reports, not the end of the game.
    std::signal(SIGXFSZ, SIG_IGN);
    std::uint64_t seed = 0;
    if (cli.count("--seed") != 0) {
        const auto parsed = parseSeed(seedText);
        if (!parsed) {
            std::fprintf(stderr, "lanesplit: --seed takes a whole number from 0 to 18446744073709551615, not \"%s\"\n",
                         seedText.c_str());
            return 2;
        }
        seed = *parsed;
    }

    // The whole script is read and checked before anything runs.
    std::vector<app::ScriptCommand> script;
    if (!scriptPath.empty()) {
        std::string text;
        if (const auto error = readScript(scriptPath, text)) {
            std::fprintf(stderr, "lanesplit: %s\n", error->c_str());
            return 2;
        }
        auto parsed = app::parseScript(text);
        if (auto* error = std::get_if<app::ScriptError>(&parsed)) {
            std::cerr << error->describe() << "\n";
            return 2;
        }
        script = std::move(std::get<std::vector<app::ScriptCommand>>(parsed));
    }
    if (cli.count("--seed") == 0) seed = headless ? 1 : std::random_device{}();

    if (!replayPath.empty()) {
        // A replay runs on its own: its ride's settings, an in-memory store, nothing else.
        std::vector<std::uint8_t> bytes;
        if (const auto error = app::readReplayFile(replayPath, bytes)) {
            std::fprintf(stderr, "lanesplit: %s\n", error->c_str());
            return 2;
        }
        auto decoded = replay::decodeReplay(bytes);
        if (const auto* error = std::get_if<replay::ReplayError>(&decoded)) {
            std::fprintf(stderr, "lanesplit: %s: %s\n", replayPath.c_str(), error->message.c_str());
            return 2;
        }
        // Field by field: gcc 12 takes the nested braces' empty std::function for an uninitialised one.
        app::ReplayRunOptions options;
        options.headless = headless;
        options.window.fullscreen = fullscreen;
        options.window.stats = stats;
        if (cli.count("--seconds") != 0) options.holdSeconds = seconds;
        return app::runReplay(std::move(std::get<replay::Replay>(decoded)), options, std::cout);
    }

    // A path given here is taken as typed: its folder must exist already.
    const bool explicitStore = !storePath.empty();
    if (!explicitStore) storePath = engine::defaultStorePath();
    app::catchStopSignals();
    engine::OpenResult opened = engine::SettingsStore::open({.path = storePath, .createFolder = !explicitStore});
    for (const std::string& m : opened.messages) std::fprintf(stderr, "lanesplit: %s\n", m.c_str());
    if (opened.status == engine::OpenStatus::AlreadyInUse) {
        // Started from the desktop nobody reads stderr: say it in a window (not under a script, which nobody answers).
        if (!headless && scriptPath.empty()) {
            std::string text;
            for (const std::string& m : opened.messages) text += (text.empty() ? "" : "\n") + m;
            backends::showErrorBox("lanesplit is already running", text);
        }
        return 1;
    }
    content::StoreBanner::openMessages = opened.messages;

    engine::Engine eng({.seed = seed});
    app::installGame(eng, opened.store);
    int ridesRecorded = 0;
    app::installRideRecorder(eng, seed, [&recordPath, &ridesRecorded](engine::Engine&, std::vector<std::uint8_t>&& file,
                                                                      const replay::ReplayHeader&,
                                                                      const replay::ReplayResult&) {
        if (recordPath.empty()) return;
        if (app::writeReplayFile(recordPath, file)) {
            ++ridesRecorded;
        } else {
            std::fprintf(stderr, "lanesplit: cannot write the replay %s\n", recordPath.c_str());
        }
    });
    app::watchStopSignals(eng);

    auto play = [&](const app::WindowDriver& window) -> int {
        app::startGame(eng);
        if (!scriptPath.empty()) {
            app::ScriptRunner runner(eng, fps, std::cout, std::cerr, app::gameHooks());
            if (window.frame) runner.setWindowDriver(window);
            return runner.run(script);
        }
        if (headless) {
            const auto frames = static_cast<long>(seconds * fps);
            long ran = 0;
            for (; ran < frames && !eng.quitRequested(); ++ran) {
                eng.frame(1.0 / fps);
                opened.store.poll();
            }
            std::printf("lanesplit: ran %ld frames headless; scene \"%s\".\n", ran, eng.scene().name().c_str());
            return 0;
        }
        app::runFrames(eng, window.frame);
        return 0;
    };

    // The menu's WATCH buttons play a kept ride inside the window's frames.
    app::Watching watching(eng);
    app::WindowRunOptions windowOptions{.fullscreen = fullscreen, .stats = stats, .renderScale = std::nullopt,
                                        .beforeFrame = [&watching](engine::Engine& e, double s) { return watching.beforeFrame(e, s); }};
    if (!renderScaleText.empty()) {
        windowOptions.renderScale =
            renderScaleText == "auto" ? 0.0f : static_cast<float>(*engine::portable::parseDouble(renderScaleText));
    }
    const int code = headless ? play({}) : app::runInWindow(eng, windowOptions, play);
    // A ride is written when it ends; one still going at exit is not, so say so.
    if (!recordPath.empty() && ridesRecorded == 0) {
        std::fprintf(stderr, "lanesplit: no ride ended, so nothing was recorded to %s\n", recordPath.c_str());
    }
    return app::stopSignal() != 0 ? 128 + app::stopSignal() : code;
}
