#pragma once
// The placement stamp of a transform: the largest change stamp of it and its ancestors. It moves
// on whenever anything that places the transform in the world was written (its own position,
// rotation or scale, a parent's, or a change of parent), so code that keeps a world position
// it read can tell, by a walk of compares up the chain, whether that position still holds.
#include <algorithm>
#include <cstdint>

#include "platform/core/Transform.hpp"

namespace mf {

inline uint64_t PlacementStamp(const Transform& t) {
    uint64_t stamp = 0;
    for (const Transform* p = &t; p; p = p->parent()) stamp = std::max(stamp, p->changeStamp());
    return stamp;
}

}  // namespace mf
