#pragma once
// Sums for counters that a save carries and that only grow (the level number, the surprise skin
// number): past the largest 32-bit value they stay at it instead of wrapping round to a negative
// number, so that a save edited by hand or a very long career never sends the player back.
#include <cstdint>
#include <limits>

namespace Orbel {

constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
    int32_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
}

}  // namespace Orbel
