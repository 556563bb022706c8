#pragma once
// A box collider: `size` along the object's own axes, centred on `center`.
#include "platform/physics/Collider.hpp"

namespace mf {

class BoxCollider : public Collider {
    MF_COMPONENT(BoxCollider)
public:
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s);

    ColliderShape Shape(Vector3 scale) const override;

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("size", size_);
    }

private:
    Vector3 size_{1, 1, 1};
};

}  // namespace mf
