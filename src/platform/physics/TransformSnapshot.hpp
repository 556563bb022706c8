#pragma once
// A record of the local placements along a transform's parent chain, up to a given ancestor.
// Comparing it costs a few float compares per level, against a matrix product per level for
// the world placement, so the world can check every collider at every step and rebuild only
// what moved, was scaled or was re-parented.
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
    void Invalidate() {
        links_.clear();
        recorded_ = false;
    }

private:
    struct Link {
        uint64_t object;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        bool operator==(const Link&) const = default;
    };
    std::vector<Link> links_;
    bool recorded_ = false;
};

}  // namespace mf
