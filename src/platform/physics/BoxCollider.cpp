/*
 * Turns the box's size and its object's scale into the half extents the physics world builds from.
 */
#include "platform/physics/BoxCollider.hpp"

#include <cmath>

namespace mf {

MF_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::SetSize(Vector3 s) {
    if (size_ == s) return;
    size_ = s;
    MarkShapeChanged();
}

ColliderShape BoxCollider::Shape(Vector3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    // Mirrored scales count as positive: size 2 at scale -3 gives 3.
    s.halfExtents = {std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f,
                     std::fabs(size_.z * scale.z) * 0.5f};
    return s;
}

}  // namespace mf
