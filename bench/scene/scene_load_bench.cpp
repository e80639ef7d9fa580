// Start-up and scene loads, headless:
//  - startup: from entering main() (its caller cannot be timed in-process; the document
//    adds the process start measured with hyperfine) through opening the store, building
//    the engine and the game, to the end of the splash's first frame;
//  - menuToRide: the menu torn down and the ride built (the load a ride's start asks for),
//    then the ride's first frame (where every component starts).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/game_hooks.hpp"
#include "app/game_setup.hpp"
#include "content/scenes.hpp"
#include "platform/core/scene.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point mainEntered;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// What the program does before its first frame, headless, on a store at `path`.
double startupToFirstFrame(const std::string& path, Clock::time_point from) {
    engine::OpenResult opened = engine::SettingsStore::open({.path = path});
    engine::Engine eng({.seed = 1});
    app::installGame(eng, opened.store);
    app::startGame(eng);
    eng.frame(1.0 / 60.0);
    opened.store.poll();
    return msSince(from);
}

void startup(benchmark::State& state) {
    const engine::LogSink previous = engine::setLogSink([](std::string_view) {});
    const std::string path = "/tmp/lanesplit-bench-startup.db";
    for (auto _ : state) {
        const auto t0 = Clock::now();
        state.SetIterationTime(startupToFirstFrame(path, t0) / 1000.0);
    }
    std::remove(path.c_str());
    std::remove((path + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    engine::setLogSink(previous);
}

// Brings the engine to the menu with a free ride at density 100 chosen, as the
// menu's own commands leave it just before the ride loads.
void toMenuWithRideChosen(engine::Engine& eng, const app::DriverHooks& hooks) {
    eng.scenes().loadNow(content::kMenuIndex);
    eng.runFrames(2);
    for (const char* command : {"freemod", "timetrail", "grass"}) hooks.call(eng, command);
    eng.runFrames(1);
}

void menuToRide(benchmark::State& state) {
    const engine::LogSink previous = engine::setLogSink([](std::string_view) {});
    engine::SettingsStore store = engine::SettingsStore::inMemory();
    engine::Engine eng({.seed = 1});
    app::installGame(eng, store);
    app::startGame(eng);
    eng.runSeconds(3.5);
    const app::DriverHooks hooks = app::gameHooks();
    const bool withFirstFrame = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        toMenuWithRideChosen(eng, hooks);
        state.ResumeTiming();
        eng.scenes().loadNow(content::kRideIndex);
        if (withFirstFrame) eng.frame(1.0 / 60.0);
    }
    if (!eng.hasScene() || eng.scene().name() != "gameplay") state.SkipWithError("the ride did not load");
    engine::setLogSink(previous);
}

BENCHMARK(startup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(menuToRide)->ArgName("withFirstFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    mainEntered = Clock::now();
    // The very first start-up of the process, with cold caches, before anything else runs.
    if (argc >= 2 && std::strcmp(argv[1], "--first-frame") == 0) {
        const engine::LogSink previous = engine::setLogSink([](std::string_view) {});
        const double ms = startupToFirstFrame(argc >= 3 ? argv[2] : ":memory:", mainEntered);
        engine::setLogSink(previous);
        std::printf("main() to the end of the splash's first frame: %.2f ms\n", ms);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
