/*
 * Unpacks a colour's bytes into floats from 0 to 1: 0xFF8000 gives 1, 0.502, 0.
 */
#include "util/MiscUtil.hpp"

namespace Orbel {

mf::Color MiscUtil::MakeColorA1(uint32_t rrggbb) {
    auto channel = [rrggbb](int shift) { return static_cast<float>((rrggbb >> shift) & 0xFFu) / 255.0f; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

}  // namespace Orbel
