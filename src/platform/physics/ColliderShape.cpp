/*
 * Computes the volumes by which a body's mass is shared among its colliders when its compound is
 * rebuilt.
 */
#include "platform/physics/ColliderShape.hpp"

#include <algorithm>

#include "platform/core/Mathf.hpp"

namespace mf {

float ColliderShape::Volume() const {
    switch (kind) {
        case Kind::Box:
            return 8.0f * halfExtents.x * halfExtents.y * halfExtents.z;
        case Kind::Sphere:
            return 4.0f / 3.0f * PI * radius * radius * radius;
        case Kind::Capsule: {
            // Height 2 and radius 0.5 leave a cylinder of 1; a sphere leaves 0.
            float cylinder = std::max(0.0f, height - 2 * radius);
            return PI * radius * radius * cylinder + 4.0f / 3.0f * PI * radius * radius * radius;
        }
    }
    return 0;
}

}  // namespace mf
