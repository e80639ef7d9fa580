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
// Past eight the frame got no faster at 2400x1080 on a loaded 15-core machine,
// and the extra threads took turns with the game's own.
constexpr unsigned kRasteriserThreadCap = 8;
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

unsigned rasteriserThreadsFor(unsigned cpus) { return std::clamp(cpus, 1u, kRasteriserThreadCap); }

void limitRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return;
    setenv("LP_NUM_THREADS", std::to_string(rasteriserThreadsFor(usableCpuCount())).c_str(), 0);
}

}  // namespace backends
