/*
 * Flattens the parent chains of the watched transforms into a depth-first array, so a whole branch
 * can be skipped by one index jump. Reset builds the array together with a list of watched indices
 * in the same order, which makes each subtree's items one contiguous range. Look walks the array
 * against the change stamps, and Fits compares the recorded parents with the present ones.
 */
#include "platform/physics/PlacementWatch.hpp"

#include <algorithm>
#include <functional>

#include "platform/core/Transform.hpp"

namespace mf {

void PlacementWatch::Reset(const std::vector<const Transform*>& watched) {
    // Sorted by their chains from the root, the watched transforms of one branch lie together and
    // each ancestor comes before its subtree; the tree is then read off in one pass.
    links_.clear();
    chains_.clear();
    for (uint32_t i = 0; i < watched.size(); ++i) {
        const auto first = static_cast<uint32_t>(links_.size());
        for (const Transform* t = watched[i]; t; t = t->parent()) links_.push_back(t);
        // Links were gathered from the watched transform upwards; sorting by branch needs the root
        // first.
        std::reverse(links_.begin() + first, links_.end());
        chains_.push_back({first, static_cast<uint32_t>(links_.size()) - first, i});
    }
    const Transform* const* links = links_.data();
    // A chain that is a prefix of another sorts first, so a watched ancestor's item precedes those
    // below it.
    std::sort(chains_.begin(), chains_.end(), [links](const Chain& a, const Chain& b) {
        return std::lexicographical_compare(links + a.first, links + a.first + a.count, links + b.first,
                                            links + b.first + b.count, std::less<const Transform*>());
    });

    nodes_.clear();
    items_.clear();
    open_.clear();  // the nodes along the current chain
    auto close = [&](size_t depth) {
        while (open_.size() > depth) {
            Node& n = nodes_[open_.back()];
            n.end = static_cast<uint32_t>(nodes_.size());
            n.itemsEnd = static_cast<uint32_t>(items_.size());
            open_.pop_back();
        }
    };
    for (const Chain& c : chains_) {
        const Transform* const* chain = links + c.first;
        // After root, A, B the chain root, A, C shares two nodes: B is closed and only C is added.
        size_t shared = 0;
        while (shared < open_.size() && shared < c.count && nodes_[open_[shared]].transform == chain[shared])
            ++shared;
        close(shared);
        for (size_t d = shared; d < c.count; ++d) {
            open_.push_back(static_cast<uint32_t>(nodes_.size()));
            const auto begin = static_cast<uint32_t>(items_.size());
            nodes_.push_back({chain[d], d > 0 ? chain[d - 1] : nullptr, 0, begin, begin});
        }
        items_.push_back(c.index);
    }
    close(0);
}

bool PlacementWatch::Fits() const {
    for (const Node& n : nodes_)
        if (n.transform->parent() != n.parent) return false;
    return true;
}

const std::vector<uint32_t>& PlacementWatch::Look() {
    moved_.clear();
    const uint64_t since = looked_;
    looked_ = Transform::LatestStamp();
    for (size_t i = 0; i < nodes_.size();) {
        const Node& n = nodes_[i];
        if (n.transform->subtreeChangeStamp() <= since) {
            i = n.end;  // nothing below was written
        } else if (n.transform->changeStamp() > since) {
            // A node's item range covers its whole subtree, and jumping to its end keeps an index
            // from being listed twice.
            moved_.insert(moved_.end(), items_.begin() + n.itemsBegin, items_.begin() + n.itemsEnd);
            i = n.end;
        } else {
            ++i;  // written below only: its children tell
        }
    }
    // Items lie in tree order, so the promised increasing order has to be restored.
    std::sort(moved_.begin(), moved_.end());
    return moved_;
}

}  // namespace mf
