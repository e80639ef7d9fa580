// lanesplit_monkey: the long monkey run (`make monkey`). Exit 1 when an invariant broke.

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>

#include "reliability/monkey.hpp"

int main(int argc, char** argv) {
    CLI::App cli{"lanesplit_monkey: random presses, tilts and keys over every scene, invariants checked every frame"};
    long events = 1000000;
    std::uint64_t seed = 1;
    // Zero and negative counts are turned away here, so the walk makes at least one event.
    cli.add_option("--events", events, "events to make (default 1000000)")->check(CLI::PositiveNumber);
    cli.add_option("--seed", seed, "seed of the walk (default 1)");
    // On a bad option or --help this macro returns from main with CLI11's exit code, before a walk
    // begins.
    CLI11_PARSE(cli, argc, argv);

    const auto start = std::chrono::steady_clock::now();
    // The Monkey is a temporary, gone after this line; r is a copy of its report. The walk ends
    // early at ten violations, so r.events can be lower than events.
    const reliability::MonkeyReport r = reliability::Monkey(seed).run(events);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The casts match %llu whatever type std::uint64_t is on the platform. The time includes
    // making and closing the engines.
    std::printf("monkey: seed %llu, %ld events, %ld frames in %.1f s wall (%.0f events/s); engines made %ld, rides started by the handler %ld\n",
                static_cast<unsigned long long>(seed), r.events, r.frames, wall, static_cast<double>(r.events) / wall, r.engines,
                r.rideStarts);
    for (const auto& [scene, frames] : r.framesPerScene) std::printf("monkey: scene %d: %ld frames\n", scene, frames);
    for (const auto& [kind, count] : r.eventsPerKind) std::printf("monkey: %s: %ld\n", kind.c_str(), count);
    for (const std::string& v : r.violations) std::printf("monkey: VIOLATION %s\n", v.c_str());
    std::printf("monkey: %s\n", r.violations.empty() ? "OK" : "FAILED");
    return r.violations.empty() ? 0 : 1;
}
