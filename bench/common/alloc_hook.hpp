#pragma once
// Counts heap allocations in a benchmark program, at malloc (so Bullet's and
// SQLite's count too, not only operator new), and can record where they come
// from. Linking alloc_hook.cpp replaces operator new and malloc.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace bench {

// Allocations (calls of malloc, calloc, realloc and the aligned forms) since the program started.
std::uint64_t allocationCount();
// Counts one allocation (and records its stack while tracing).
void counted();

// While on, every allocation's call stack is recorded (a fixed table, no heap).
void setTracing(bool on);
// Ends one traced frame: its stacks join the report when `keep`, else they are dropped.
void endTracedFrame(bool keep);
// Forgets every recorded stack.
void resetTraces();
// Prints the kept call stacks, most frequent first, with their counts.
void printTraces(std::FILE* out, int maxStacks);

}  // namespace bench
