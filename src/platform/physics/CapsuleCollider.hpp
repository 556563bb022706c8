#pragma once
// A capsule collider around `center`: `height` end to end (the two caps included) along the
// axis `direction` of the object, `radius` across it. A height below twice the radius is a
// sphere.
#include <utility>

#include "platform/assets/EnumNames.hpp"
#include "platform/physics/Collider.hpp"

namespace mf {

template <>
struct EnumNames<CapsuleDirection> {
    static constexpr std::pair<CapsuleDirection, const char*> values[] = {
        {CapsuleDirection::X, "X"}, {CapsuleDirection::Y, "Y"}, {CapsuleDirection::Z, "Z"}};
};

class CapsuleCollider : public Collider {
    MF_COMPONENT(CapsuleCollider)
public:
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    CapsuleDirection direction() const { return direction_; }
    void SetDirection(CapsuleDirection d);

    ColliderShape Shape(Vector3 scale) const override;

    template <class V>
    void Fields(V& v) {
        Collider::Fields(v);
        v("radius", radius_);
        v("height", height_);
        v("direction", direction_);
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace mf
