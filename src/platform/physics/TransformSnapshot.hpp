#pragma once
// A record of the local placements along a transform's parent chain, up to a given ancestor.
// Comparing it costs a few compares per level, against a matrix product per level for the
// world placement, so the world can check every collider at every step and rebuild only what
// moved or was scaled. The world placement depends on nothing but these values, so equal
// records mean an equal placement, whichever objects the chain passes through. Values are
// compared bit for bit: a placement that did not change is never taken for a move. The record
// also keeps each link's transform and change stamp: while those are the same, no value along
// the chain was written, and the check ends there without reading a value.
#include <array>
#include <cstdint>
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
    struct Values {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    struct Link {
        Values values;
        const Transform* transform = nullptr;
        uint64_t stamp = 0;
    };
    // Most chains are short (course root, piece, part): those need no allocation.
    static constexpr size_t INLINE_LINKS = 4;
    Link& At(size_t i) { return i < INLINE_LINKS ? near_[i] : far_[i - INLINE_LINKS]; }
    const Link& At(size_t i) const { return i < INLINE_LINKS ? near_[i] : far_[i - INLINE_LINKS]; }
    // Every link is the same transform with the same stamp as recorded.
    bool Unchanged(const Transform& t, const Transform* stop) const;

    std::array<Link, INLINE_LINKS> near_{};
    std::vector<Link> far_;
    size_t count_ = 0;
    bool underStop_ = true;
    bool recorded_ = false;
};

}  // namespace mf
