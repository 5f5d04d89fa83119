// Memory that runs out, on demand: linked into a test program, this replaces
// the program's global operator new, so that a chosen allocation throws
// std::bad_alloc as it would when the system has no memory left.
#pragma once

#include <cstddef>

namespace qm::test {

// The `count`-th allocation from now fails (1: the next one), once. A test
// that fails each allocation of a road in turn counts up until the road runs
// through, whatever it allocates.
void FailAllocationAfter(int count);
// The next allocation of exactly `size` bytes fails, once; `skip` allocations
// of that size succeed before it.
void FailAllocation(std::size_t size, int skip = 0);
// Every allocation from now on fails.
void FailEveryAllocation();
// Allocations succeed again.
void StopFailingAllocations();
// How many allocations have been made to fail so far.
int FailedAllocations();

}  // namespace qm::test
