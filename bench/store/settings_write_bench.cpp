// One settings write as the ride's score tick makes it (setInt "finalscore") on a
// real file store in a fresh temporary folder: a prepared upsert in its own
// transaction, WAL, synchronous=NORMAL. Reports the median and 99th percentile
// of single writes next to Google Benchmark's mean.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/settings_store.hpp"

namespace {

namespace fs = std::filesystem;

std::string freshStorePath() {
    std::string pattern = (fs::temp_directory_path() / "lanesplit-bench-XXXXXX").string();
    const char* dir = ::mkdtemp(pattern.data());
    return dir ? std::string(dir) + "/progress.db" : std::string(":memory:");
}

void settingsWrite(benchmark::State& state) {
    const std::string path = freshStorePath();
    {
        engine::OpenResult opened = engine::SettingsStore::open({.path = path});
        engine::SettingsStore& store = opened.store;
        if (!store.persistent()) {
            state.SkipWithError(("the store did not open on a file: " + path).c_str());
            return;
        }
        using Clock = std::chrono::steady_clock;
        std::vector<double> samples;
        std::int32_t score = 0;
        int sinceCheckpoint = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            store.setInt("finalscore", ++score);
            const auto t1 = Clock::now();
            samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
            // The game polls once a frame; the checkpoint it runs when due is not part of a write.
            if (++sinceCheckpoint == 64) {
                state.PauseTiming();
                store.poll();
                sinceCheckpoint = 0;
                state.ResumeTiming();
            }
        }
        std::sort(samples.begin(), samples.end());
        auto at = [&](double q) { return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))]; };
        state.counters["medianUs"] = at(0.5);
        state.counters["p99Us"] = at(0.99);
        state.counters["maxUs"] = samples.back();
        if (store.getInt("finalscore", -1) != score || store.failedWrites() != 0) state.SkipWithError("a write was lost");
    }
    std::error_code ec;
    fs::remove_all(fs::path(path).parent_path(), ec);
}

BENCHMARK(settingsWrite)->Unit(benchmark::kMicrosecond)->Iterations(5000)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
