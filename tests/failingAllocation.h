// A host out of memory, for the tests of what a load does then: once armed
// with FailAllocation(bytes, skip), the allocation of at least `bytes` bytes
// that follows `skip` such allocations throws std::bad_alloc; every other
// allocation is served as usual. Include it in one source file of a test
// program only: it replaces the program's global operator new and delete.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace vornTest {

inline std::atomic<size_t> failingSize{0};
inline std::atomic<int> failingSkip{0};

inline void FailAllocation(size_t bytes, int skip = 0) {
  failingSkip = skip;
  failingSize = bytes;
}
inline void StopFailingAllocations() { failingSize = 0; }
// Whether the armed failure has happened (it disarms itself).
inline bool AllocationFailed() { return failingSize == 0; }

inline bool ShouldFail(size_t size) {
  const size_t armed = failingSize;
  if (armed == 0 || size < armed) return false;
  if (failingSkip-- > 0) return false;
  failingSize = 0;
  return true;
}

}  // namespace vornTest

void* operator new(size_t size) {
  if (vornTest::ShouldFail(size)) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Kept out of line: inlined, the compiler sees free() given what new made.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }
