#pragma once
// How many processors the game may run on, and how many threads Mesa's software
// rasteriser gets from that.

namespace backends {

// The processors this process may be scheduled on (its CPU affinity, which
// `taskset`, cgroups' cpusets and containers narrow), at least 1. Where the
// affinity cannot be read, the machine's count.
unsigned usableCpuCount();

// Rasteriser threads for `cpus` usable processors: one on a single processor;
// otherwise one a processor, but never fewer than eight (on few processors more
// threads than processors gave the steadier frame) nor more than sixteen.
unsigned rasteriserThreadsFor(unsigned cpus);

// Sets LP_NUM_THREADS (read by llvmpipe when the GL driver loads) from the
// usable processors, unless it is set already.
void limitRasteriserThreads();

}  // namespace backends
