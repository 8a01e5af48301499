#pragma once
// Counts the process's heap allocations: a bench that links alloc_counter.cpp
// has the global operator new replaced. Read the count around the measured
// frames; the difference is what they allocated.
#include <cstddef>

namespace tvx::bench {

std::size_t allocationCount();

}  // namespace tvx::bench
