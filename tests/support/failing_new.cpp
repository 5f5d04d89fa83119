#include "tests/support/failing_new.h"

#include <cstdlib>
#include <new>

namespace qm::test {

namespace {

std::size_t failSize = 0;  // 0: no single allocation is to fail
int failSkip = 0;
int failCountdown = 0;  // 0: none; else the allocations until the one to fail
bool failEvery = false;
int failed = 0;

void* Allocate(std::size_t size) {
  const bool counted = failCountdown > 0 && --failCountdown == 0;
  if (failEvery || counted || (failSize != 0 && size == failSize && failSkip-- == 0)) {
    failSize = 0;
    ++failed;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void FailAllocationAfter(int count) { failCountdown = count; }

void FailAllocation(std::size_t size, int skip) {
  failSize = size;
  failSkip = skip;
}

void FailEveryAllocation() { failEvery = true; }

void StopFailingAllocations() {
  failSize = 0;
  failCountdown = 0;
  failEvery = false;
}

int FailedAllocations() { return failed; }

}  // namespace qm::test

void* operator new(std::size_t size) { return qm::test::Allocate(size); }
void* operator new[](std::size_t size) { return qm::test::Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return qm::test::AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return qm::test::AllocateOrNull(size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
