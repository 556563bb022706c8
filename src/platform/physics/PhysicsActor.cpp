#include "platform/physics/PhysicsActor.hpp"

#include <algorithm>

#include "platform/physics/BulletMath.hpp"

namespace mf {

namespace {
// Bullet keeps a box's margin inside its extents; a margin wider than half the box would turn
// it inside out, so small boxes (a letter's cubes) get a thinner one.
constexpr float DEFAULT_MARGIN = 0.04f;
constexpr float MIN_EXTENT = 1e-4f;
}  // namespace

std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            btVector3 he(std::max(s.halfExtents.x, MIN_EXTENT), std::max(s.halfExtents.y, MIN_EXTENT),
                         std::max(s.halfExtents.z, MIN_EXTENT));
            auto box = std::make_unique<btBoxShape>(he);
            float smallest = std::min({he.x(), he.y(), he.z()});
            box->setMargin(std::min(DEFAULT_MARGIN, 0.5f * smallest));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, MIN_EXTENT));
        case ColliderShape::Kind::Capsule: {
            float r = std::max(s.radius, MIN_EXTENT);
            float cylinder = std::max(0.0f, s.height - 2 * r);
            switch (s.direction) {
                case CapsuleDirection::X: return std::make_unique<btCapsuleShapeX>(r, cylinder);
                case CapsuleDirection::Y: return std::make_unique<btCapsuleShape>(r, cylinder);
                case CapsuleDirection::Z: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            }
        }
    }
    return std::make_unique<btSphereShape>(MIN_EXTENT);
}

}  // namespace mf
