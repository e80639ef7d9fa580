// Frame cost of a busy ride, headless (logic, physics, visibility; no rendering),
// beside a bare Bullet world stepping the same moving shapes in the same process;
// and the heap allocations of its steady frames.
//
//   bench_ride                      Google Benchmark: RideFrame, BareFloor, Ratio, OwnPhysicsFloor, OwnRatio,
//                                   RecorderShare (the replay recorder's work against the frame it records)
//   bench_ride --alloc-report [N [W]]  after W more frames of warm-up, N frames per ride:
//                                   allocations per steady frame and the call stacks they come from

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ride_replays.hpp"
#include "common/alloc_hook.hpp"
#include "common/bare_floor.hpp"
#include "common/own_physics_floor.hpp"
#include "common/ride_rig.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"
#include "replay/ride_recorder.hpp"

namespace {

using bench::RideKind;
using bench::RideRig;

const char* kindName(RideKind kind) { return kind == RideKind::FreeRide100 ? "freeRide100" : "twoWayEndless"; }

// Fingerprint of the scene's population: equal before and after a frame with no spawn or removal.
struct Population {
    std::size_t objects = 0;
    std::size_t components = 0;
    // The address is only compared, never followed. It can tell two frames apart when the counts
    // match, as when one object leaves, another arrives and the last place changes hands: 50
    // objects before, 50 after, but a different tail.
    const void* last = nullptr;
    bool operator==(const Population&) const = default;
};

// Without a scene this returns the default value, so two moments without a scene compare equal.
// The empty check matters because back() on an empty container is undefined.
Population population(engine::Engine& e) {
    if (!e.hasScene()) return {};
    const engine::Scene& s = e.scene();
    return {s.objectCount(), s.components().size(), s.objects().empty() ? nullptr : s.objects().back().get()};
}

// Traffic keeps growing through a ride, so every run measures the same stretch:
// a fresh ride, 20 s after the throttle, for kFrames frames (20 s more).
constexpr int kFrames = 1200;

// The rig is held by pointer and stays alive as long as this value does. The shapes are filled in
// only when the ride started, so a caller checks riding() on the rig before relying on a run.
struct Fresh {
    std::unique_ptr<RideRig> rig;
    bench::MovingShapes shapes;
};

Fresh freshRide(RideKind kind) {
    Fresh f{std::make_unique<RideRig>(kind), {}};
    if (f.rig->riding()) f.shapes = f.rig->measureMovingShapes();
    return f;
}

void rideFrame(benchmark::State& state, RideKind kind) {
    // Building the ride and measuring its shapes happens before the state loop, so Google
    // Benchmark does not time it.
    Fresh fresh = freshRide(kind);
    RideRig& r = *fresh.rig;
    if (!r.riding()) {
        state.SkipWithError(("the ride did not start: " + r.problem()).c_str());
        return;
    }
    // The count covers the whole loop, so whatever steer() allocates ends up in allocsPerFrame
    // even though steer() stays outside the per-frame clock.
    const std::uint64_t allocs0 = bench::allocationCount();
    std::int64_t frames = 0;
    // Each frame timed on its own too: the median is a steady frame, the mean counts the
    // frames that spawn and remove traffic.
    std::vector<double> perFrame;
    // Room for every sample up front, so that push_back never has to regrow the vector in the
    // middle of the measured loop.
    perFrame.reserve(kFrames);
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        r.steer();
        // The clock starts after steer(), so medianUs and meanUs cover advance() alone. Google
        // Benchmark's own figure for the iteration also includes steer() and the clock reads.
        const auto t0 = Clock::now();
        r.advance();
        perFrame.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        ++frames;
    }
    double sum = 0.0;
    for (double t : perFrame) sum += t;
    std::sort(perFrame.begin(), perFrame.end());
    // For an even count this is the upper of the two middle values: with 1200 samples it reads
    // index 600, the 601st smallest. It relies on the sort just above.
    state.counters["medianUs"] = perFrame.empty() ? 0.0 : perFrame[perFrame.size() / 2];
    state.counters["meanUs"] = perFrame.empty() ? 0.0 : sum / static_cast<double>(perFrame.size());
    // The max keeps the divisor at one or more if no frame ran. As an example, 2400 allocations
    // over 1200 frames give 2.0.
    state.counters["allocsPerFrame"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - allocs0) / static_cast<double>(std::max<std::int64_t>(frames, 1)));
    state.counters["trafficCars"] = r.trafficCars();
    state.counters["objects"] = static_cast<double>(r.objectCount());
    // A ride that ends partway leaves the remaining iterations timing something other than riding,
    // so the run is marked as an error and its numbers are not reported as a valid result.
    if (!r.riding()) state.SkipWithError("the ride ended during the run");
}

void bareFloor(benchmark::State& state, RideKind kind) {
    // Only the shape counts are kept. The temporary ride is destroyed at the end of this
    // statement, so it is gone before the bare world is built and timed.
    const bench::MovingShapes m = freshRide(kind).shapes;
    bench::BareFloor floor(m.solids, m.triggers, m.bodies);
    for (auto _ : state) floor.frame();
    state.counters["solids"] = m.solids;
    state.counters["triggers"] = m.triggers;
    state.counters["bodies"] = m.bodies;
}

// Both in one loop, alternating blocks of frames, so the ratio comes from one stretch of time.
void ratio(benchmark::State& state, RideKind kind) {
    Fresh fresh = freshRide(kind);
    RideRig& r = *fresh.rig;
    if (!r.riding()) {
        state.SkipWithError(("the ride did not start: " + r.problem()).c_str());
        return;
    }
    const bench::MovingShapes& m = fresh.shapes;
    // The floor is sized from the counts measured on this very ride, so both sides of the ratio
    // move the same number of shapes.
    bench::BareFloor floor(m.solids, m.triggers, m.bodies);
    using Clock = std::chrono::steady_clock;
    // Each sample is the average of 60 frames, so one costly frame is spread out: a block of 12000
    // us becomes a sample of 200 us.
    constexpr int kBlock = 60;
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kBlock; ++i) r.frame();
        auto t1 = Clock::now();
        for (int i = 0; i < kBlock; ++i) floor.frame();
        auto t2 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / kBlock);
        bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count() / kBlock);
    }
    // Takes its vector by value, so sorting does not disturb the caller's samples. With 20 blocks
    // it picks index 10, the 11th smallest.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double o = median(ours);
    const double b = median(bare);
    state.counters["ourFrameUs"] = o;
    state.counters["bareFrameUs"] = b;
    // The guard gives 0 rather than a division by zero when the floor has no samples. Otherwise
    // 200 us against 50 us reads as 4.
    state.counters["ratio"] = b > 0 ? o / b : 0.0;
    state.counters["movingShapes"] = m.solids + m.triggers + m.bodies;
    if (!r.riding()) state.SkipWithError("the ride ended during the run");
}

// The ride's own physics, recorded once per kind from the same stretch of a fresh ride
// that `rideFrame` and `ownRatio` time (the rides are deterministic: seed 1).
const engine::PhysicsRecording& recordedPhysics(RideKind kind) {
    // Lives until the process ends. Inserting into a std::map leaves references to other entries
    // valid, so a recording handed out for one kind survives the recording of the other.
    static std::map<RideKind, engine::PhysicsRecording> recordings;
    auto it = recordings.find(kind);
    if (it == recordings.end()) {
        RideRig r(kind);
        // A ride that did not start is stored as an empty recording, so it is not tried again.
        // Callers test frames.empty() to notice it.
        it = recordings.emplace(kind, r.riding() ? r.recordPhysics(kFrames) : engine::PhysicsRecording{}).first;
    }
    return it->second;
}

struct Spread {
    double median = 0.0;
    double mean = 0.0;
};

// Returns the median and the mean together, as the gap between them shows the weight of rare slow
// frames: {1, 2, 3, 10} gives median 3 and mean 4. An empty input gives zeros.
Spread spread(std::vector<double> v) {
    if (v.empty()) return {};
    double sum = 0.0;
    for (double t : v) sum += t;
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], sum / static_cast<double>(v.size())};
}

void ownPhysicsFloor(benchmark::State& state, RideKind kind) {
    const engine::PhysicsRecording& recording = recordedPhysics(kind);
    if (recording.frames.empty()) {
        state.SkipWithError("the ride did not start");
        return;
    }
    bench::OwnPhysicsFloor floor(recording);
    std::vector<double> perFrame;
    perFrame.reserve(recording.frames.size());
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // Tested before the frame is played, so frame() is not called past the last recorded one.
        // A recording of kFrames is played once in kFrames iterations, while a shorter one would
        // start over, with the restart kept out of both clocks.
        if (floor.frameIndex() == floor.frameCount()) {
            state.PauseTiming();
            floor.restart();
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        floor.frame();
        perFrame.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    const Spread s = spread(perFrame);
    state.counters["medianUs"] = s.median;
    state.counters["meanUs"] = s.mean;
    state.counters["objects"] = static_cast<double>(recording.objects.size());
    // These totals come from the recording, not from the replay, so they describe the workload and
    // do not depend on how many iterations ran.
    std::size_t steps = 0;
    std::size_t moves = 0;
    std::size_t rays = 0;
    for (const auto& f : recording.frames) {
        steps += f.steps.size();
        rays += f.rays.size();
        for (const auto& st : f.steps) moves += st.moves.size();
    }
    // Cannot be zero, because an empty recording returned early. The number of steps can be zero,
    // which is why movesPerStep has its own guard.
    const auto frames = static_cast<double>(recording.frames.size());
    state.counters["raysPerFrame"] = static_cast<double>(rays) / frames;
    state.counters["movesPerStep"] = steps ? static_cast<double>(moves) / static_cast<double>(steps) : 0.0;
}

// Our frame against the replay of its own physics, frame for frame, in alternating blocks of
// 60 frames: the ride's frames i..i+59, then the replay of those same frames.
void ownRatio(benchmark::State& state, RideKind kind) {
    // Fetched before this function's own ride is built: the first call for a kind runs a ride of
    // its own, and that one is destroyed again before it returns.
    const engine::PhysicsRecording& recording = recordedPhysics(kind);
    RideRig r(kind);
    if (recording.frames.empty() || !r.riding()) {
        state.SkipWithError(("the ride did not start: " + r.problem()).c_str());
        return;
    }
    bench::OwnPhysicsFloor floor(recording);
    using Clock = std::chrono::steady_clock;
    constexpr int kBlock = 60;
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            r.steer();
            // As in rideFrame, steering is left out of the timed span, so only advance() is set
            // against the replay.
            const auto t0 = Clock::now();
            r.advance();
            ours.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        // The second condition stops the replay at the end of a short recording. The floor then
        // has fewer samples than the ride, which the medians and means can take.
        for (int i = 0; i < kBlock && floor.frameIndex() < floor.frameCount(); ++i) {
            const auto t0 = Clock::now();
            floor.frame();
            bare.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
    }
    const Spread o = spread(ours);
    const Spread b = spread(bare);
    state.counters["ourMedianUs"] = o.median;
    state.counters["ourMeanUs"] = o.mean;
    state.counters["floorMedianUs"] = b.median;
    state.counters["floorMeanUs"] = b.mean;
    // The means include the frames that spawn and remove traffic, while the medians compare
    // typical frames, so the two ratios can differ.
    state.counters["ratioOfMeans"] = b.mean > 0 ? o.mean / b.mean : 0.0;
    state.counters["ratioOfMedians"] = b.median > 0 ? o.median / b.median : 0.0;
    if (!r.riding()) state.SkipWithError("the ride ended during the run");
}

// The recorder's own work on each frame of the ride, timed apart from the frame: a second
// recorder, started on the ride's scene, reads each frame's input after the frame ran and
// takes the bike's pose for the ghost's track at the frame's end, as the game's does.
void recorderShare(benchmark::State& state, RideKind kind) {
    Fresh fresh = freshRide(kind);
    RideRig& r = *fresh.rig;
    if (!r.riding()) {
        state.SkipWithError(("the ride did not start: " + r.problem()).c_str());
        return;
    }
    engine::Engine& e = r.engine();
    replay::RecorderHooks hooks;
    hooks.pose = app::ridePose;
    replay::RideRecorder recorder(e.scene().name(), std::move(hooks));
    recorder.sceneBuilding(e, e.scene());
    std::vector<double> frameUs, recordUs;
    frameUs.reserve(kFrames);
    recordUs.reserve(kFrames);
    std::uint64_t recorderAllocs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        r.steer();
        const auto t0 = Clock::now();
        r.advance();
        const auto t1 = Clock::now();
        const std::uint64_t a0 = bench::allocationCount();
        recorder.beginFrame(e);
        recorder.endFrame(e);
        recorderAllocs += bench::allocationCount() - a0;
        const auto t2 = Clock::now();
        frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        recordUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    const Spread f = spread(frameUs);
    const Spread rec = spread(recordUs);
    state.counters["frameMeanUs"] = f.mean;
    state.counters["recordMeanUs"] = rec.mean;
    state.counters["recordMedianUs"] = rec.median;
    state.counters["sharePercent"] = f.mean > 0 ? 100.0 * rec.mean / f.mean : 0.0;
    state.counters["recorderAllocs"] = static_cast<double>(recorderAllocs);
    state.counters["bytes"] = static_cast<double>(recorder.writer().bytes());
    if (!r.riding()) state.SkipWithError("the ride ended during the run");
}

BENCHMARK_CAPTURE(rideFrame, freeRide100, RideKind::FreeRide100)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK_CAPTURE(rideFrame, twoWayEndless, RideKind::TwoWayEndless)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK_CAPTURE(bareFloor, freeRide100, RideKind::FreeRide100)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK_CAPTURE(bareFloor, twoWayEndless, RideKind::TwoWayEndless)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
// Blocks of 60 frames of each, alternating: kFrames / 60 blocks.
BENCHMARK_CAPTURE(ratio, freeRide100, RideKind::FreeRide100)->Unit(benchmark::kMillisecond)->Iterations(kFrames / 60);
BENCHMARK_CAPTURE(ratio, twoWayEndless, RideKind::TwoWayEndless)->Unit(benchmark::kMillisecond)->Iterations(kFrames / 60);
BENCHMARK_CAPTURE(ownPhysicsFloor, freeRide100, RideKind::FreeRide100)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK_CAPTURE(ownPhysicsFloor, twoWayEndless, RideKind::TwoWayEndless)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK_CAPTURE(ownRatio, freeRide100, RideKind::FreeRide100)->Unit(benchmark::kMillisecond)->Iterations(kFrames / 60);
BENCHMARK_CAPTURE(ownRatio, twoWayEndless, RideKind::TwoWayEndless)->Unit(benchmark::kMillisecond)->Iterations(kFrames / 60);
BENCHMARK_CAPTURE(recorderShare, freeRide100, RideKind::FreeRide100)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK_CAPTURE(recorderShare, twoWayEndless, RideKind::TwoWayEndless)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

// Steady frames only: a frame that spawned or removed an object is not counted.
int allocReport(int frames, int warmup) {
    for (RideKind kind : {RideKind::FreeRide100, RideKind::TwoWayEndless}) {
        RideRig r(kind);
        if (!r.riding()) {
            std::fprintf(stderr, "%s: the ride did not start: %s\n", kindName(kind), r.problem().c_str());
            return 1;
        }
        // Warm-up runs before tracing is switched on and before any counter is read, so its
        // allocations appear in neither the totals nor the traces.
        for (int i = 0; i < warmup && r.riding(); ++i) r.frame();
        bench::setTracing(true);
        int steady = 0;
        std::uint64_t steadyAllocs = 0;
        int steadyWithAllocs = 0;
        int ran = 0;
        for (; ran < frames && r.riding(); ++ran) {
            // Taken before the allocation count is read, as is the steering, so the window holds
            // advance() alone.
            const Population before = population(r.engine());
            r.steer();
            const std::uint64_t a0 = bench::allocationCount();
            r.advance();
            // Read before the second population() call and endTracedFrame(), so that nothing they
            // allocate is charged to the frame.
            const std::uint64_t n = bench::allocationCount() - a0;
            const bool keep = population(r.engine()) == before;
            // Called for each frame, steady or not, with the verdict on whether it counts.
            bench::endTracedFrame(keep);
            if (keep) {
                ++steady;
                steadyAllocs += n;
                if (n > 0) ++steadyWithAllocs;
            }
        }
        bench::setTracing(false);
        if (ran < frames) std::printf("%s: the ride ended after %d frames\n", kindName(kind), ran);
        // The average divides by the steady frames, not by all the frames that ran: 59 allocations
        // in 590 steady frames print as 0.10.
        std::printf("%s (%d traffic cars, %zu objects): %d steady frames of %d; %llu allocations in them (%.2f per frame); %d frames allocated\n",
                    kindName(kind), r.trafficCars(), r.objectCount(), steady, frames, static_cast<unsigned long long>(steadyAllocs),
                    steady ? static_cast<double>(steadyAllocs) / steady : 0.0, steadyWithAllocs);
        std::fflush(stdout);
        bench::printTraces(stdout, 40);
        // Clears the traces so the next ride's report starts from nothing.
        bench::resetTraces();
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Handled before Google Benchmark sees the arguments, since it would report this flag as
    // unrecognized. The defaults are 600 frames and no warm-up, and atoi turns text that is not a
    // number into 0.
    if (argc >= 2 && std::strcmp(argv[1], "--alloc-report") == 0) {
        return allocReport(argc >= 3 ? std::atoi(argv[2]) : 600, argc >= 4 ? std::atoi(argv[3]) : 0);
    }
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever is left over is a mistake and
    // ends the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
