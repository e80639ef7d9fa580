/*
 * Plays one recorded ride on a fresh engine and compares where it ends with what was recorded. The
 * engine takes the recording's seed and an in-memory store. Headless, a player is stepped in a
 * tight loop and the state is hashed here; in a window, a WatchRun supplies each frame's time step
 * through the beforeFrame hook and gives its own end hash and score. Both ways meet at one
 * printout and one comparison. Writing a replay file is a separate job that playback does not use.
 */
#include "app/replay_run.hpp"

#include <chrono>
#include <cstdio>
#include <optional>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

#include "app/game_setup.hpp"
#include "app/ride_replays.hpp"
#include "app/watch_run.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/settings_store.hpp"
#include "platform/time/engine.hpp"
#include "platform/time/state_hash.hpp"
#include "replay/ride_player.hpp"

namespace app {
namespace {

std::string hex(std::uint64_t v) {
    // Leading zeros are kept, so 255 gives 00000000000000ff; 16 digits and the terminator fit in
    // the buffer.
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

int runReplay(replay::Replay recorded, const ReplayRunOptions& options, std::ostream& out) {
    // Copied first, because both branches below move `recorded` away before the comparison.
    const replay::ReplayResult want = recorded.result;
    engine::SettingsStore store = engine::SettingsStore::inMemory();
    engine::Engine eng({.seed = recorded.header.seed});
    installGame(eng, store);

    std::uint64_t hash = 0;
    std::int64_t score = 0;
    std::uint64_t frames = 0;
    int code = 0;
    if (options.headless) {
        replay::RidePlayer player(eng, std::move(recorded), std::string(kRideScene), applyRide);
        player.start();
        while (player.step(nullptr)) {
        }
        hash = engine::stateHash(eng);
        // Passing true makes a ride that was never banked report its running score.
        if (const auto result = rideEnded(eng, true)) score = result->score;
        frames = player.framesPlayed();
    } else {
        WatchRun watch(eng, std::move(recorded), "CLOSE");
        WindowRunOptions window = options.window;
        window.beforeFrame = [&watch](engine::Engine& e, double) {
            const std::optional<double> step = watch.frameStep(e);
            // Quitting the engine is what ends the loop below when the viewer leaves.
            if (watch.leaving()) e.quit();
            return step;
        };
        code = runInWindow(eng, window, [&](const WindowDriver& driver) {
            watch.start();
            // After the end the last frame stays (for --seconds, or until the window closes).
            std::optional<std::chrono::steady_clock::time_point> heldUntil;
            while (!eng.quitRequested()) {
                driver.frame(0.0);
                if (!watch.ended() || !options.holdSeconds) continue;
                const auto now = std::chrono::steady_clock::now();
                // The deadline is set on the first pass after the end, so the ride's own length
                // does not count towards it.
                if (!heldUntil) heldUntil = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>(*options.holdSeconds));
                if (now >= *heldUntil) break;
            }
            return 0;
        });
        hash = watch.endHash();
        score = watch.endScore();
        frames = watch.framesPlayed();
    }
    // A failed window run returns its code before any JSON is printed.
    if (code != 0) return code;
    out << "{\"replay\":{\"frames\":" << frames << ",\"score\":" << score
        << ",\"finished\":" << (want.finished ? "true" : "false") << "}}\n";
    out << "{\"hash\":\"" << hex(hash) << "\"}\n";
    if (hash != want.hash || score != want.score) {
        std::fprintf(stderr, "lanesplit: the replay parted from its recording: score %lld and hash %s, recorded %lld and %s\n",
                     static_cast<long long>(score), hex(hash).c_str(), static_cast<long long>(want.score),
                     hex(want.hash).c_str());
        return 1;
    }
    return 0;
}

bool writeReplayFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the check, so an error in the buffered bytes shows before the rename.
        file.flush();
        if (!file) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::filesystem::remove(temporary, ec);
    return !ec;
}

}  // namespace app
