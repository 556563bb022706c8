#pragma once
// Which of many watched transforms may have moved since the last look, for the price of a
// compare per unmoved branch of the scene instead of one per link of every watched transform's
// parent chain. The watch keeps the tree of transforms above the watched ones and reads their
// change stamps (Transform.hpp): a branch whose subtree stamp is no newer than the last look
// holds no write, and a transform written since then may have moved everything below it.
// A write of the same values counts as a move here; the caller compares values if it cares.
//
// The tree is the scene's structure as it was at Reset. After objects were created, destroyed or
// moved to other parents, ask Fits(): while every transform of the tree still has the parent it
// had, the watch holds (an object taken away and brought back was written when it came back);
// otherwise Reset it. Reset it too when the watched set changes. A Reset keeps the time of the
// last look: every object put under a new parent was written there, so the next look names
// what was written since then along the chains as they are now. The first look of a new watch
// names everything; after that, a transform watched for the first time is named only if it was
// written since the last look, so the caller looks at new ones itself.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mf {

class Transform;

class PlacementWatch {
public:
    // Watches `watched` from now on; index i of a look's answer stands for watched[i].
    void Reset(const std::vector<const Transform*>& watched);
    // The indices of the watched transforms that may have moved since the previous look, in
    // increasing order.
    const std::vector<uint32_t>& Look();
    // Whether every transform of the tree still sits under the parent it had at Reset.
    bool Fits() const;
    size_t NodeCount() const { return nodes_.size(); }

private:
    struct Node {
        const Transform* transform;
        const Transform* parent;
        uint32_t end;         // the node after this one's subtree
        uint32_t itemsBegin;  // this subtree's watched items in `items_`
        uint32_t itemsEnd;
    };
    struct Chain {
        uint32_t first, count;  // its links in `links_`, from the root down to the watched one
        uint32_t index;
    };

    std::vector<Node> nodes_;      // depth first: each node before its subtree
    std::vector<uint32_t> items_;  // watched indices, in node order
    std::vector<uint32_t> moved_;
    // Scratch lists of Reset, kept for their memory.
    std::vector<const Transform*> links_;
    std::vector<Chain> chains_;
    std::vector<uint32_t> open_;
    uint64_t looked_ = 0;  // the latest stamp at the previous look
};

}  // namespace mf
