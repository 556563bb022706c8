#include "platform/physics/TransformSnapshot.hpp"

#include <cstring>

#include "platform/core/Transform.hpp"

namespace mf {

bool TransformSnapshot::Unchanged(const Transform& t, const Transform* stop) const {
    size_t i = 0;
    const Transform* at = &t;
    for (; at && at != stop; at = at->parent(), ++i) {
        if (i >= count_) return false;
        const Link& kept = At(i);
        if (kept.transform != at || kept.stamp != at->changeStamp()) return false;
    }
    return i == count_ && (at == stop) == underStop_;
}

bool TransformSnapshot::Refresh(const Transform& t, const Transform* stop) {
    if (recorded_ && Unchanged(t, stop)) return false;
    bool changed = !recorded_;
    recorded_ = true;
    size_t i = 0;
    const Transform* at = &t;
    for (; at && at != stop; at = at->parent(), ++i) {
        // A link not written since it was recorded still holds the recorded values.
        if (i < count_ && At(i).transform == at && At(i).stamp == at->changeStamp()) continue;
        Values values{at->localPosition(), at->localRotation(), at->localScale()};
        if (i >= INLINE_LINKS && i - INLINE_LINKS >= far_.size()) far_.emplace_back();
        Link& kept = At(i);
        if (i >= count_ || std::memcmp(&kept.values, &values, sizeof(Values)) != 0) {
            changed = true;
            kept.values = values;
        }
        kept.transform = at;
        kept.stamp = at->changeStamp();
    }
    if (i != count_) {
        changed = true;
        count_ = i;
    }
    // Taken out from under `stop`, a chain may keep the same values and still mean another place.
    const bool underStop = at == stop;
    if (underStop != underStop_) {
        changed = true;
        underStop_ = underStop;
    }
    return changed;
}

}  // namespace mf
