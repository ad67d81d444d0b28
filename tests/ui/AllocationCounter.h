#pragma once
// Every allocation through operator new in this test program is counted (AllocationCounter.cpp), so a
// test can show that a frame that changes nothing allocates nothing.

namespace ts::test {

long AllocationCount();

}  // namespace ts::test
