/*
 * Supplies the capsule's geometry; a setter that changes a value marks the shape, and the world
 * rebuilds it at its next step.
 */
#include "platform/physics/CapsuleCollider.hpp"

#include <algorithm>
#include <cmath>

namespace mf {

MF_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::SetRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (height_ == h) return;
    height_ = h;
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection d) {
    if (direction_ == d) return;
    direction_ = d;
    MarkShapeChanged();
}

ColliderShape CapsuleCollider::Shape(Vector3 scale) const {
    Vector3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    float along = 1, across = 1;
    // The section stays round, so the larger cross scale wins: direction Y at scale (1, 2, 3)
    // gives along 2, across 3.
    switch (direction_) {
        case CapsuleDirection::X: along = a.x; across = std::max(a.y, a.z); break;
        case CapsuleDirection::Y: along = a.y; across = std::max(a.x, a.z); break;
        case CapsuleDirection::Z: along = a.z; across = std::max(a.x, a.y); break;
    }
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.direction = direction_;
    s.radius = std::fabs(radius_) * across;
    // Leaves room for both caps: radius 0.5 and height 2 at scale (3, 1, 1) along Y give radius
    // 1.5, height 3.
    s.height = std::max(std::fabs(height_) * along, 2 * s.radius);
    return s;
}

}  // namespace mf
