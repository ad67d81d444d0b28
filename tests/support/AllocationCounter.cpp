// Replaces the global operator new and delete of this test program with counting ones. Kept in a file
// of its own so that the compiler never inlines them into the tests' code.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}  // namespace

// noinline: GCC otherwise sees free() meet a pointer from new and warns.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace ts::test {

long AllocationCount() {
    return allocations.load();
}

}  // namespace ts::test
