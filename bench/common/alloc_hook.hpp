#pragma once
// Counts heap allocations made through operator new in a benchmark program, and
// can record where they come from. Linking alloc_hook.cpp replaces operator new.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace bench {

// Allocations (calls of operator new) since the program started.
std::uint64_t allocationCount();

// While on, every allocation's call stack is recorded (a fixed table, no heap).
void setTracing(bool on);
// Ends one traced frame: its stacks join the report when `keep`, else they are dropped.
void endTracedFrame(bool keep);
// Forgets every recorded stack.
void resetTraces();
// Prints the kept call stacks, most frequent first, with their counts.
void printTraces(std::FILE* out, int maxStacks);

}  // namespace bench
