#pragma once
// Every allocation through operator new in this test program is counted (AllocationCounter.cpp), so
// that a test can show that a warmed-up path allocates nothing.

namespace ts::test {

long AllocationCount();

}  // namespace ts::test
