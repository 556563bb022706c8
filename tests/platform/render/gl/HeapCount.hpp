#pragma once
// Counts the heap allocations made through operator new in this test program, so that a test
// can show a piece of code allocates nothing.
#include <cstdint>

namespace mf::test {

uint64_t HeapAllocations();

}  // namespace mf::test
