#include "platform/physics/TransformSnapshot.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/core/Transform.hpp"

namespace mf {

bool TransformSnapshot::Refresh(const Transform& t, const Transform* stop) {
    bool changed = !recorded_;
    recorded_ = true;
    size_t i = 0;
    for (const Transform* at = &t; at && at != stop; at = at->parent(), ++i) {
        Link link{at->gameObject().InstanceId(), at->localPosition(), at->localRotation(), at->localScale()};
        if (i < links_.size()) {
            if (!(links_[i] == link)) {
                changed = true;
                links_[i] = link;
            }
        } else {
            changed = true;
            links_.push_back(link);
        }
    }
    if (i != links_.size()) {
        changed = true;
        links_.resize(i);
    }
    return changed;
}

}  // namespace mf
