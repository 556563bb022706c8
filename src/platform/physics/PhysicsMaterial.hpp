#pragma once
// Surface properties of a collider. Where two colliders touch, the contact uses the average of
// their frictions and the average of their bouncinesses.
namespace mf {

struct PhysicsMaterial {
    float friction = 0.6f;   // 0: ice, 1: rubber on concrete
    float bounciness = 0.0f; // 0: no bounce, 1: keeps its speed

    bool operator==(const PhysicsMaterial&) const = default;

    template <class V>
    void Fields(V& v) {
        v("friction", friction);
        v("bounciness", bounciness);
    }
};

}  // namespace mf
