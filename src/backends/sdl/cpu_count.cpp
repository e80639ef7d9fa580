#include "backends/sdl/cpu_count.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sched.h>

#include <cerrno>
#endif

namespace backends {

namespace {
// On two processors shared with the X server, eight threads had a p99 a third
// below two: a thread the scheduler holds back leaves its tiles to the others.
constexpr unsigned kLeastRasteriserThreads = 8;
// On fifteen processors sixteen threads drew a ninth faster than eight (1280x720 and
// 2400x1080); more than sixteen was not measured.
constexpr unsigned kRasteriserThreadCap = 16;
}  // namespace

unsigned usableCpuCount() {
#if defined(__linux__)
    // The set is sized for the kernel's CPU count, which may exceed the 1024 of a plain cpu_set_t.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set) break;
        const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(bytes, set);
        const int got = sched_getaffinity(0, bytes, set);
        const int count = got == 0 ? CPU_COUNT_S(bytes, set) : 0;
        const bool tooSmall = got != 0 && errno == EINVAL;
        CPU_FREE(set);
        if (count > 0) return static_cast<unsigned>(count);
        if (!tooSmall) break;
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

unsigned rasteriserThreadsFor(unsigned cpus) {
    if (cpus <= 1) return 1;
    return std::clamp(cpus, kLeastRasteriserThreads, kRasteriserThreadCap);
}

void limitRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    setenv("LP_NUM_THREADS", std::to_string(rasteriserThreadsFor(usableCpuCount())).c_str(), 0);
}

}  // namespace backends
