#pragma once
// The geometry of one collider in its own frame, scale already applied: what the physics world
// builds its shape from.
#include "platform/core/Vector3.hpp"

namespace mf {

enum class CapsuleDirection { X, Y, Z };

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 halfExtents;                          // box
    float radius = 0;                             // sphere, capsule
    float height = 0;                             // capsule, end to end (caps included)
    CapsuleDirection direction = CapsuleDirection::Y;

    float Volume() const;
    bool operator==(const ColliderShape&) const = default;
};

}  // namespace mf
