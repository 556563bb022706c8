#pragma once
// A record of the local placements along a transform's parent chain, up to a given ancestor.
// Comparing it costs a few compares per level, against a matrix product per level for the
// world placement, so the world can check every collider at every step and rebuild only what
// moved or was scaled. The world placement depends on nothing but these values, so equal
// records mean an equal placement, whichever objects the chain passes through. Values are
// compared bit for bit: a placement that did not change is never taken for a move.
#include <array>
#include <vector>

#include "platform/core/Quaternion.hpp"
#include "platform/core/Vector3.hpp"

namespace mf {

class Transform;

class TransformSnapshot {
public:
    // Compares the chain from `t` up to `stop` (exclusive; null: the root) with the record and
    // records it anew. True when anything differs, or when nothing was recorded yet.
    bool Refresh(const Transform& t, const Transform* stop);
    void Invalidate() { recorded_ = false; }

private:
    struct Link {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // Most chains are short (course root, piece, part): those need no allocation.
    static constexpr size_t INLINE_LINKS = 4;
    Link& At(size_t i) { return i < INLINE_LINKS ? near_[i] : far_[i - INLINE_LINKS]; }

    std::array<Link, INLINE_LINKS> near_{};
    std::vector<Link> far_;
    size_t count_ = 0;
    bool underStop_ = true;
    bool recorded_ = false;
};

}  // namespace mf
