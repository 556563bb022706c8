/*
 * Scales a radius into a sphere shape and marks the shape changed when the radius is set to a new
 * value.
 */
#include "platform/physics/SphereCollider.hpp"

#include <algorithm>
#include <cmath>

namespace mf {

MF_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::SetRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    MarkShapeChanged();
}

ColliderShape SphereCollider::Shape(Vector3 scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    // Signs are dropped: radius 0.5 under scale (1, -3, 2) gives 1.5.
    float k = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    s.radius = std::fabs(radius_) * k;
    return s;
}

}  // namespace mf
