#pragma once
// How many processors the game may run on, and how many threads Mesa's software
// rasteriser gets from that.

namespace backends {

// The processors this process may be scheduled on (its CPU affinity, which
// `taskset`, cgroups' cpusets and containers narrow), at least 1. Where the
// affinity cannot be read, the machine's count.
unsigned usableCpuCount();

// Rasteriser threads for `cpus` usable processors: one each, up to a cap past
// which more threads measured no faster and starve the game's own thread.
unsigned rasteriserThreadsFor(unsigned cpus);

// Sets LP_NUM_THREADS (read by llvmpipe when the GL driver loads) from the
// usable processors, unless it is set already.
void limitRasteriserThreads();

}  // namespace backends
