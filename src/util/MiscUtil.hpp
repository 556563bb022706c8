#pragma once
// Small helpers of the maker's library that fit nowhere else.
#include <cstdint>

#include "platform/core/Color.hpp"

namespace Orbel {

class MiscUtil {
public:
    // An opaque colour from a 24-bit 0xRRGGBB value, as written in design documents.
    static mf::Color MakeColorA1(uint32_t rrggbb);
};

}  // namespace Orbel
