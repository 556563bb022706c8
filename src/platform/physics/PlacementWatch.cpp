#include "platform/physics/PlacementWatch.hpp"

#include <algorithm>
#include <functional>

#include "platform/core/Transform.hpp"

namespace mf {

void PlacementWatch::Reset(const std::vector<const Transform*>& watched) {
    // Sorted by their chains from the root, the watched transforms of one branch lie together and
    // each ancestor comes before its subtree; the tree is then read off in one pass.
    std::vector<Chain> chains(watched.size());
    for (uint32_t i = 0; i < watched.size(); ++i) {
        chains[i].index = i;
        for (const Transform* t = watched[i]; t; t = t->parent()) chains[i].links.push_back(t);
        std::reverse(chains[i].links.begin(), chains[i].links.end());
    }
    std::sort(chains.begin(), chains.end(), [](const Chain& a, const Chain& b) {
        return std::lexicographical_compare(a.links.begin(), a.links.end(), b.links.begin(),
                                            b.links.end(), std::less<const Transform*>());
    });

    nodes_.clear();
    items_.clear();
    std::vector<uint32_t> open;  // the nodes along the current chain
    auto close = [&](size_t depth) {
        while (open.size() > depth) {
            Node& n = nodes_[open.back()];
            n.end = static_cast<uint32_t>(nodes_.size());
            n.itemsEnd = static_cast<uint32_t>(items_.size());
            open.pop_back();
        }
    };
    for (const Chain& c : chains) {
        size_t shared = 0;
        while (shared < open.size() && shared < c.links.size() &&
               nodes_[open[shared]].transform == c.links[shared])
            ++shared;
        close(shared);
        for (size_t d = shared; d < c.links.size(); ++d) {
            open.push_back(static_cast<uint32_t>(nodes_.size()));
            const auto begin = static_cast<uint32_t>(items_.size());
            nodes_.push_back({c.links[d], d > 0 ? c.links[d - 1] : nullptr, 0, begin, begin});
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
            moved_.insert(moved_.end(), items_.begin() + n.itemsBegin, items_.begin() + n.itemsEnd);
            i = n.end;
        } else {
            ++i;  // written below only: its children tell
        }
    }
    std::sort(moved_.begin(), moved_.end());
    return moved_;
}

}  // namespace mf
