// lanesplit: the program. Until the window exists it runs the headless engine
// for a few seconds, so `make play` shows the build works end to end.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "platform/prefs/settings_store.hpp"
#include "platform/prefs/store_path.hpp"
#include "platform/time/engine.hpp"

int main(int argc, char** argv) {
    CLI::App app{"lanesplit: an endless motorbike traffic ride"};
    bool headless = false;
    std::string storePath;
    double seconds = 3.0;
    std::uint64_t seed = 1;
    app.add_flag("--headless", headless, "fixed clock, no window, silent");
    app.add_option("--store", storePath, "settings store file (\":memory:\" keeps nothing)");
    app.add_option("--seconds", seconds, "game seconds to run headless")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", seed, "seed of the random source");
    CLI11_PARSE(app, argc, argv);

    if (storePath.empty()) storePath = engine::defaultStorePath();
    engine::OpenResult opened = engine::SettingsStore::open({.path = storePath});
    for (const std::string& m : opened.messages) std::fprintf(stderr, "lanesplit: %s\n", m.c_str());
    if (opened.status == engine::OpenStatus::AlreadyInUse) return 1;

    engine::Engine eng({.seed = seed});
    eng.services().provide(opened.store);
    eng.scenes().add(0, "splash", [](engine::Scene& s) { s.createObject("splash"); });
    eng.scenes().loadNow(0);

    if (!headless) std::puts("lanesplit: the window is not built yet; running headless instead.");
    std::printf("lanesplit: running the headless engine for %.1f s of game time (progress in %s).\n", seconds,
                storePath.c_str());
    const auto frames = static_cast<long>(seconds * 60.0);
    for (long i = 0; i < frames && !eng.quitRequested(); ++i) {
        eng.frame(1.0 / 60.0);
        opened.store.poll();
    }
    std::printf("lanesplit: %llu frames, %.2f s of game time, scene \"%s\".\n",
                static_cast<unsigned long long>(eng.time().frameCount()), eng.time().time(), eng.scene().name().c_str());
    return 0;
}
