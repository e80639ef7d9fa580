// lanesplit_soak: hours of riding on the headless game with a scripted rider
// (throttle held, steering for the emptiest lane ahead, restarting after every
// crash or result panel), sampling the live scene objects and the memory
// every simulated minute. Legs: a free ride at traffic density 100, an
// endless two-way ride and level 1 on repeat; "all" takes them in turn.
// Exit 0 when the object count and the memory stayed level and nothing broke;
// the sanitizers of the dev build abort the run themselves on a fault.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bike/player_bike_control.hpp"
#include "content/ride_tuning.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/object.hpp"
#include "platform/log/log.hpp"
#include "reliability/game_session.hpp"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header is not installed with gcc).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using reliability::GameSession;

// Bytes the program holds on the heap now (the sanitizer's allocator knows; else 0),
// which tells live growth from the sanitizer's quarantine and its shadow memory.
std::size_t heapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // Zero also serves as a signal: soak() then judges the resident memory instead of the heap.
    return 0;
#endif
}

// The values index kLegNames and the per-leg minute counts, so the order here and the order of the
// names must stay the same.
enum class Leg { Free, TwoWay, Level };
constexpr std::array kLegNames{"free ride, density 100", "endless two-way", "level 1 on repeat"};

// One reading, taken at the end of a simulated minute. Both memory figures are in bytes and are
// turned into megabytes only for the report.
struct Sample {
    double minute = 0.0;
    std::size_t live = 0;
    std::size_t rss = 0;
    std::size_t heap = 0;
    int scene = -1;
};

// Least-squares slope of y over x.
double slope(const std::vector<double>& x, const std::vector<double>& y) {
    // For x = {0, 1, 2} and y = {10, 12, 14} the sums are 3, 36, 5 and 40, so the slope is (3*40 -
    // 3*36) / (3*5 - 3*3) = 12 / 6 = 2. Fewer than two points give 0.
    const double n = static_cast<double>(x.size());
    if (x.size() < 2) return 0.0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    // This is zero when every x is the same. No slope exists then, and 0 is returned.
    const double d = n * sxx - sx * sx;
    return d == 0.0 ? 0.0 : (n * sxy - sx * sy) / d;
}

// Works on its own copy, so the caller's samples stay in time order. An even count yields the
// upper middle value: {1, 2, 3, 4} gives 3.
double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Plays the game through its buttons, pointers and tilt. startLeg() takes the session from any
// scene to a ride, then ride() is called over and over. It keeps only a reference to the session,
// which must therefore outlive it, and its crash and restart counts run on across legs.
class Rider {
public:
    explicit Rider(GameSession& s) : s_(s) {}

    // From wherever the game is to the start of a ride of this leg; false if it never got there.
    bool startLeg(Leg leg) {
        // Lifts the held pointer first, so that a press from the last ride is not carried into the
        // menu.
        releaseThrottle();
        if (s_.sceneIndex() == content::kRideIndex) {
            // Clicking the button comes first, as a player would do it; the command is called
            // directly only when the click reports failure. The same pattern is used for the level
            // buttons below.
            if (!s_.click("pausebutton")) s_.call("pause");
            if (!s_.click("menu")) s_.call("menu");
        }
        // The limit is in simulated time: 10 seconds at 60 frames per second is at most 600
        // frames.
        if (!waitForScene(content::kMenuIndex, 10.0)) return false;
        s_.seconds(0.5);
        switch (leg) {
            case Leg::Free:
                s_.call("setting");
                s_.frames(2);
                // Both the object and its slider are checked. If either is absent, the leg goes on
                // with whatever density is already set.
                if (engine::GameObject* o = s_.engine().scene().find("density")) {
                    if (auto* slider = o->getComponent<engine::Slider>()) slider->setValue(100.0f);
                }
                s_.frames(2);
                s_.call("setback");
                s_.call("freemod");
                s_.call("onew");
                s_.call("nextbtn");
                s_.frames(2);
                s_.call("timetrailok");
                break;
            case Leg::TwoWay:
                s_.call("endelss");
                s_.call("twow");
                s_.call("nextbtn");
                s_.frames(2);
                break;
            case Leg::Level:
                s_.call("level");
                s_.call("nextbtn");
                s_.frames(2);
                // Every third showing of the list brings the advert pop-up over it; a
                // player closes it once its close button comes up.
                if (engine::GameObject* popUp = s_.engine().scene().find("Level Pop-up")) {
                    (void)popUp;
                    // The close button is clicked only after three simulated seconds, since it is
                    // not there from the start.
                    s_.seconds(3.0);
                    s_.click("_cross_Btn");
                    s_.frames(2);
                }
                if (!s_.click("1")) s_.call("1");
                if (!s_.click("levelnext")) s_.call("levelnext");
                break;
        }
        // Only the free and two-way rides go through these two commands; the level leg goes
        // straight on to waiting for its ride.
        if (leg != Leg::Level) {
            s_.call("grass");
            s_.call("locNext");
        }
        return waitForScene(content::kRideIndex, 10.0);
    }

    // One frame of riding.
    void ride() {
        // Outside the ride scene, as while a restart loads, time simply passes without any input.
        if (s_.sceneIndex() != content::kRideIndex) {
            s_.frame();
            return;
        }
        // Counts the moment the flag turns on, not the frames it stays on: off, on, on, off, on
        // makes two crashes.
        const bool over = s_.flag("playerBIKEControl.gameover");
        if (over && !wasOver_) ++crashes_;
        wasOver_ = over;
        // A result or pause panel: ride again.
        if (s_.ui().findButton("restart")) {
            // The press ends with the old ride. Once riding again, holdThrottle() starts a new one
            // with a fresh pointer.
            releaseThrottle();
            s_.click("restart");
            ++restarts_;
            return;
        }
        // One hint is dismissed per call, and the early return holds back throttle and steering
        // until none of these buttons is found.
        for (const char* hint : {"brakehint", "hornhint", "smashinfo", "smash"}) {
            if (s_.ui().findButton(hint)) {
                s_.click(hint);
                return;
            }
        }
        // The inputs are given before frame(), so the game has them when it advances.
        holdThrottle();
        steer();
        s_.frame();
    }

    long crashes() const { return crashes_; }
    long restarts() const { return restarts_; }

private:
    bool waitForScene(int index, double within) {
        // The scene is tested before each frame, so being there already costs no time. The test
        // after the loop catches an arrival on the very last frame.
        for (long i = 0; i < static_cast<long>(within * s_.fps()); ++i) {
            if (s_.sceneIndex() == index) return true;
            s_.frame();
        }
        return s_.sceneIndex() == index;
    }

    void holdThrottle() {
        engine::GameObject* pedal = s_.engine().scene().find("throttle");
        if (!pedal) return;
        auto* button = pedal->getComponent<engine::Button>();
        // A pedal that still reports being pressed is left alone. Otherwise the old pointer, if
        // there is one, is lifted and a new one goes down, so this can be called every frame
        // without piling up touches.
        if (button && button->pressed()) return;
        releaseThrottle();
        throttlePointer_ = s_.newPointer();
        s_.input().pointer(throttlePointer_, engine::PointerPhase::Down, s_.centre(*pedal));
    }

    void releaseThrottle() {
        // -1 means no pointer is held, so calling this twice in a row does nothing the second
        // time.
        if (throttlePointer_ < 0) return;
        s_.input().pointer(throttlePointer_, engine::PointerPhase::Up, {0.0f, 0.0f});
        throttlePointer_ = -1;
    }

    // Aims for the lane whose nearest vehicle ahead is farthest away, keeping the
    // present lane unless another is clearly better, and tilts towards it.
    void steer() {
        namespace tune = content::ride_tuning;
        // A static of the bike's control class, not looked up in the scene. The code treats z as
        // the direction of travel and x as the position across the road.
        const engine::Vec3 bike = game::playerBIKEControl::thisPosition;
        // Holds, for each lane, the distance to its nearest vehicle. A lane with none in range
        // keeps the full 90.
        std::array<float, tune::kLanes.size()> clear{};
        clear.fill(kLookAhead);
        for (engine::GameObject* car : s_.engine().scene().findAllWithTag("trafficCar")) {
            const engine::Vec3 p = car->transform().position();
            const float ahead = p.z - bike.z;
            // Vehicles up to 4 units behind still count, because moving over would hit them. One
            // at -3 is clamped to 0 below, which marks its lane as fully blocked.
            if (ahead < -4.0f || ahead > kLookAhead) continue;
            for (std::size_t lane = 0; lane < tune::kLanes.size(); ++lane) {
                // The test is distance from the lane's centre rather than lane membership, so a
                // vehicle between lanes can block more than one.
                if (std::abs(p.x - tune::kLanes[lane]) < 3.0f) clear[lane] = std::min(clear[lane], std::max(ahead, 0.0f));
            }
        }
        std::size_t best = target_;
        for (std::size_t lane = 0; lane < clear.size(); ++lane) {
            // The 15-unit margin stops the bike from weaving between lanes that are nearly equal.
            // It applies to the best lane so far: from 30, a lane at 50 wins (over 45), but a
            // later one at 60 does not (it needs over 65).
            if (clear[lane] > clear[best] + 15.0f) best = lane;
        }
        target_ = best;
        // Tilt grows with the distance to the lane's centre: 5 units off gives 0.6, and beyond
        // about 8.3 units it is held at full tilt. It shrinks again as the bike nears the lane.
        const float error = tune::kLanes[target_] - bike.x;
        s_.tilt(std::clamp(error * 0.12f, -1.0f, 1.0f));
    }

    static constexpr float kLookAhead = 90.0f;
    GameSession& s_;
    int throttlePointer_ = -1;
    // Must be a valid index into kLanes, as steer() reads clear[target_] without a check. The
    // choice is kept through restarts and new legs.
    std::size_t target_ = 2;
    bool wasOver_ = false;
    long crashes_ = 0;
    long restarts_ = 0;
};

// The defaults apply to whatever the command line leaves out. An empty samplesPath writes no CSV,
// and an empty storePath makes main() provide a temporary store.
struct SoakOptions {
    double hours = 10.0;
    std::string leg = "all";
    double legMinutes = 20.0;
    double fps = 60.0;
    std::uint64_t seed = 1;
    std::string samplesPath;
    std::string storePath;
    bool verbose = false;
    bool keepSoundLog = false;
};

// Declared here so that main() can come first. The definition follows in the same unnamed
// namespace, reopened below.
int soak(const SoakOptions& o);

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"lanesplit_soak: long headless rides that check objects and memory stay level"};
    SoakOptions o;
    cli.add_flag("--verbose", o.verbose, "a progress line every simulated minute");
    cli.add_flag("--keep-sound-log", o.keepSoundLog,
                 "keep the headless audio recorder's list of every sound played (it grows without end)");
    cli.add_option("--hours", o.hours, "simulated hours to ride (default 10)")->check(CLI::PositiveNumber);
    cli.add_option("--leg", o.leg, "free, twoway, level, or all in turn (default)")
        ->check(CLI::IsMember({"free", "twoway", "level", "all"}));
    cli.add_option("--leg-minutes", o.legMinutes, "simulated minutes per leg when taking them in turn")
        ->check(CLI::PositiveNumber);
    cli.add_option("--fps", o.fps, "frames per simulated second (default 60)")->check(CLI::Range(10.0, 240.0));
    cli.add_option("--seed", o.seed, "seed of the game's random source");
    cli.add_option("--samples", o.samplesPath, "write the per-minute samples to this CSV file");
    cli.add_option("--store", o.storePath, "settings store file (default: a fresh one in the temp folder)");
    // Returns from main() by itself on --help or a bad option, which is why no folder is created
    // before this point.
    CLI11_PARSE(cli, argc, argv);

    // Stays empty when the user names a store, and that is what keeps the clean-up at the end from
    // deleting anything of theirs.
    std::filesystem::path ownFolder;
    if (o.storePath.empty()) {
        // The process id keeps soaks running at the same time apart. Ids get reused, so a folder
        // left behind by an earlier run is removed first.
        ownFolder = std::filesystem::temp_directory_path() / ("lanesplit-soak-" + std::to_string(getpid()));
        std::filesystem::remove_all(ownFolder);
        std::filesystem::create_directories(ownFolder);
        o.storePath = (ownFolder / "progress.db").string();
    }
    const int status = soak(o);
    // By now soak() has returned and its session and store are destroyed, so no one still has the
    // database open.
    if (!ownFolder.empty()) std::filesystem::remove_all(ownFolder);
    return status;
}

namespace {

int soak(const SoakOptions& o) {
    const double hours = o.hours;
    const std::string& legName = o.leg;
    const double fps = o.fps;
    long logLines = 0;
    engine::setLogSink([&logLines](std::string_view) { ++logLines; });
    std::vector<std::string> programmingErrors;
    // Errors are collected rather than ending the run. They make the soak fail at the end, where
    // the first one is printed.
    engine::setProgrammingErrorHandler([&](std::string_view m) { programmingErrors.emplace_back(m); });

    engine::OpenResult opened = engine::SettingsStore::open({.path = o.storePath});
    for (const std::string& m : opened.messages) std::fprintf(stderr, "lanesplit_soak: %s\n", m.c_str());
    // Status 2 tells a store held by someone else apart from a failed soak, which is 1. Messages
    // about other problems are printed and the ride goes ahead.
    if (opened.status == engine::OpenStatus::AlreadyInUse) return 2;

    // Uses the store inside `opened`, which is declared earlier and so is destroyed after the
    // session.
    GameSession session(opened.store, o.seed, fps);
    session.start();
    Rider rider(session);

    // Never empty, since the command line accepts just these names. The modulo that picks a leg
    // below depends on that.
    std::vector<Leg> legs;
    if (legName == "all" || legName == "free") legs.push_back(Leg::Free);
    if (legName == "all" || legName == "twoway") legs.push_back(Leg::TwoWay);
    if (legName == "all" || legName == "level") legs.push_back(Leg::Level);

    // At 60 frames per second this is 3600.
    const long framesPerMinute = std::lround(60.0 * fps);
    // At least one minute, so that even a tiny --hours value yields a sample.
    const long totalMinutes = std::max(1L, std::lround(hours * 60.0));
    // A single leg is started once and lasts the whole run. With the defaults, 600 minutes in
    // turns of 20 make 30 turns, ten for each leg.
    const long legLength = legs.size() > 1 ? std::max(1L, std::lround(o.legMinutes)) : totalMinutes;
    std::vector<Sample> samples;
    std::vector<long> legMinutesRidden(kLegNames.size(), 0);
    int failedStarts = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    std::size_t legIndex = 0;
    // Stays null when there is no audio system or it has no recorder, so each use below checks it.
    engine::RecordingAudioBackend* recorder = nullptr;
    if (auto* audio = session.engine().services().find<engine::AudioSystem>()) recorder = audio->recorder();
    if (recorder) recorder->setRecording(true);  // the program keeps no sound log; the soak counts the sounds
    std::size_t soundsLogged = 0;

    session.seconds(3.5);  // the splash
    // The minute advances in the inner loop, which also stops at the total, so the last turn may
    // be shorter than the others.
    for (long minute = 0; minute < totalMinutes;) {
        const Leg leg = legs[legIndex % legs.size()];
        if (!rider.startLeg(leg)) {
            std::fprintf(stderr, "lanesplit_soak: could not start the %s (scene %d)\n", kLegNames[static_cast<int>(leg)],
                         session.sceneIndex());
            // Up to three failed starts are tolerated and their minutes still run from wherever
            // the game stands; the fourth ends the soak. Even one makes the final verdict a
            // failure.
            if (++failedStarts > 3) break;
        }
        for (long m = 0; m < legLength && minute < totalMinutes; ++m, ++minute) {
            for (long f = 0; f < framesPerMinute; ++f) rider.ride();
            if (recorder && !o.keepSoundLog) {
                // The recorder is a test aid that keeps every sound ever played; the game's own memory is what counts.
                soundsLogged += recorder->played.size() + recorder->stopped.size();
                // Emptied before the sample is taken, so the list does not show up as growth of
                // the game. Its entries were added to the total first.
                recorder->clear();
            }
            ++legMinutesRidden[static_cast<std::size_t>(leg)];
            // Stamped with minute + 1 because the reading comes at the end of the minute.
            samples.push_back({static_cast<double>(minute + 1), engine::Object::liveCount(), reliability::residentBytes(),
                               heapBytes(), session.sceneIndex()});
            if ((minute + 1) % 30 == 0 || o.verbose) {
                    std::fprintf(stderr,
                             "lanesplit_soak: %ld min, %zu live objects, %.1f MB resident, %.1f MB heap, %ld crashes, "
                             "%ld restarts, bike at z %.0f\n",
                             minute + 1, samples.back().live, static_cast<double>(samples.back().rss) / 1048576.0,
                             static_cast<double>(samples.back().heap) / 1048576.0, rider.crashes(), rider.restarts(),
                             static_cast<double>(game::playerBIKEControl::thisPosition.z));
            }
        }
        ++legIndex;
    }
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (!o.samplesPath.empty()) {
        std::ofstream csv(o.samplesPath);
        csv << "minute,live_objects,rss_bytes,heap_bytes,scene\n";
        for (const Sample& s : samples) {
            csv << s.minute << ',' << s.live << ',' << s.rss << ',' << s.heap << ',' << s.scene << '\n';
        }
    }

    // The first tenth (at least two samples) warms up: first scenes, allocator pools, the sanitizer's quarantine.
    const std::size_t warm = std::min(samples.size(), std::max<std::size_t>(2, samples.size() / 10));
    // Filled only with samples past the warm-up: 600 samples drop the first 60 and keep 540, while
    // 10 drop 2 and keep 8.
    std::vector<double> t, live, rss, heap;
    for (std::size_t i = warm; i < samples.size(); ++i) {
        // Time goes in as hours and memory as megabytes, so the slopes come out per hour.
        t.push_back(samples[i].minute / 60.0);
        live.push_back(static_cast<double>(samples[i].live));
        rss.push_back(static_cast<double>(samples[i].rss) / 1048576.0);
        heap.push_back(static_cast<double>(samples[i].heap) / 1048576.0);
    }
    std::size_t maxLive = 0;
    for (const Sample& s : samples) maxLive = std::max(maxLive, s.live);
    // Trends need a few samples past the warm-up.
    const std::size_t half = live.size() >= 4 ? live.size() / 2 : 0;
    // With fewer than four samples left, half is 0: both maxima are then 0 and the growth checks
    // are skipped. An odd count gives the later half the extra sample, so 5 splits into 2 and 3.
    const double firstHalfMax = half ? *std::max_element(live.begin(), live.begin() + static_cast<long>(half)) : 0.0;
    // The limit applied below is a quarter more plus 100 objects: a first-half peak of 1000 allows
    // up to 1350.
    const double secondHalfMax = half ? *std::max_element(live.begin() + static_cast<long>(half), live.end()) : 0.0;
    // Medians rather than peaks, so that a brief spike in memory does not decide the result.
    const double rssEarly = median(std::vector<double>(rss.begin(), rss.begin() + static_cast<long>(half)));
    const double rssLate = median(std::vector<double>(rss.begin() + static_cast<long>(half), rss.end()));
    // The three slopes are only printed. Pass or fail rests on comparing the two halves.
    const double liveSlope = slope(t, live);
    const double rssSlope = slope(t, rss);
    const double heapSlope = slope(t, heap);
    const double heapEarly = median(std::vector<double>(heap.begin(), heap.begin() + static_cast<long>(half)));
    const double heapLate = median(std::vector<double>(heap.begin() + static_cast<long>(half), heap.end()));

    // There is one sample per minute, so this is the time really ridden, which is less than asked
    // for if the run stopped early.
    const double simulatedHours = static_cast<double>(samples.size()) / 60.0;
    std::printf("soak: %.2f simulated hours in %.1f wall minutes (%.3f simulated hours per wall minute), fps %.0f, seed %llu\n",
                simulatedHours, wallSeconds / 60.0, simulatedHours / (wallSeconds / 60.0), fps,
                static_cast<unsigned long long>(o.seed));
    for (std::size_t l = 0; l < kLegNames.size(); ++l) {
        if (legMinutesRidden[l]) std::printf("soak: leg %s: %ld min\n", kLegNames[l], legMinutesRidden[l]);
    }
    std::printf("soak: crashes %ld, restarts %ld, failed leg starts %d, log lines %ld, programming errors %zu\n",
                rider.crashes(), rider.restarts(), failedStarts, logLines, programmingErrors.size());
    std::printf("soak: live objects: max %zu; after warm-up first half max %.0f, second half max %.0f, trend %+.1f per hour\n",
                maxLive, firstHalfMax, secondHalfMax, liveSlope);
    std::printf("soak: resident memory: first sample %.1f MB, after warm-up median %.1f MB (first half) -> %.1f MB "
                "(second half), trend %+.2f MB per hour, last %.1f MB\n",
                samples.empty() ? 0.0 : static_cast<double>(samples.front().rss) / 1048576.0, rssEarly, rssLate,
                rssSlope, samples.empty() ? 0.0 : static_cast<double>(samples.back().rss) / 1048576.0);
    std::printf("soak: heap in use: after warm-up median %.1f MB (first half) -> %.1f MB (second half), trend %+.2f MB "
                "per hour\n",
                heapEarly, heapLate, heapSlope);
    // Adds what the recorder still holds to what was counted at each clearing. With
    // --keep-sound-log nothing was cleared, so the whole total comes from the recorder.
    if (recorder) {
        std::printf("soak: headless audio recorder: %zu sounds played or stopped (%s)\n",
                    soundsLogged + recorder->played.size() + recorder->stopped.size(),
                    o.keepSoundLog ? "all kept" : "emptied every minute");
    }
    std::printf("soak: store problem: %s\n", opened.store.problem() ? opened.store.problem()->c_str() : "none");

    bool ok = true;
    // Prints each failed check and carries on, so one run shows all that went wrong. Once false,
    // ok stays false.
    auto failIf = [&ok](bool bad, const char* what) {
        if (bad) {
            std::printf("soak: FAIL: %s\n", what);
            ok = false;
        }
    };
    failIf(samples.size() < static_cast<std::size_t>(totalMinutes), "the ride stopped early");
    failIf(failedStarts > 0, "a leg did not reach its ride");
    failIf(!programmingErrors.empty(), "programming errors were reported");
    // Bounded: the later half never climbs far past what the earlier half reached.
    failIf(half > 0 && secondHalfMax > firstHalfMax * 1.25 + 100.0, "live objects keep growing");
    // Level memory. Under the address sanitizer the resident size climbs while its
    // quarantine of freed blocks fills, so the heap in use is judged there instead.
    if (heapBytes() > 0) {
        // Allows 10 percent plus 4 MB: an early median of 100 MB passes up to 114 MB. The fixed
        // part keeps small heaps from failing on noise.
        failIf(half > 0 && heapLate > heapEarly * 1.10 + 4.0, "the heap in use keeps growing");
    } else {
        // The fixed allowance is larger here, 16 MB, since resident size also includes pages the
        // allocator keeps: 300 MB may reach 346 MB.
        failIf(half > 0 && rssLate > rssEarly * 1.10 + 16.0, "resident memory keeps growing");
    }
    if (!programmingErrors.empty()) std::printf("soak: first programming error: %s\n", programmingErrors.front().c_str());
    std::printf("soak: %s\n", ok ? "OK" : "FAILED");
    // Both handlers refer to local variables of this function, so they are replaced before those
    // variables go away.
    engine::setLogSink({});
    engine::setProgrammingErrorHandler({});
    return ok ? 0 : 1;
}

}  // namespace
