#pragma once
// A sphere collider of `radius` around `center`. Under a non-uniform scale the largest axis
// sets the radius.
#include "platform/physics/Collider.hpp"

namespace mf {

class SphereCollider : public Collider {
    MF_COMPONENT(SphereCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);

    ColliderShape Shape(Vector3 scale) const override;

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("radius", radius_);
    }

private:
    float radius_ = 0.5f;
};

}  // namespace mf
