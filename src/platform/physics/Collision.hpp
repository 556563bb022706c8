#pragma once
// What OnCollisionEnter receives: the other side of a new contact, seen from the receiver.
#include <vector>

#include "platform/core/Vector3.hpp"

namespace mf {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
    Vector3 point;          // world position, midway between the two surfaces
    Vector3 normal;         // unit normal pointing from the other collider towards the receiver
    float separation = 0;   // negative while the surfaces interpenetrate
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;     // the other side's collider that touched first
    RigidBody* rigidbody = nullptr;   // the other side's body; null for a static collider
    std::vector<ContactPoint> contacts;
    // The receiver's velocity minus the other's, both as they were before the step that made
    // the contact (a static side counts as still).
    Vector3 relativeVelocity;

    // The other side's object: its body's object when it has a body (so a racer whose colliders
    // sit on child letter objects reads as the racer), else the collider's own object.
    SceneObject& gameObject() const;
};

}  // namespace mf
