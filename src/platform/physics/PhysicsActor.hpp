#pragma once
// One object of the Bullet world as the physics layer keeps it: a body with its compound of
// colliders, or a static collider, or a trigger volume. Internal to the physics layer.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.hpp"
#include "platform/physics/ColliderShape.hpp"
#include "platform/physics/TransformSnapshot.hpp"

namespace mf {

class Collider;
class ConstantForce;
class RigidBody;
class Transform;

// Bullet's shape for one collider, with the margin kept inside small boxes.
std::unique_ptr<btCollisionShape> MakeBulletShape(const ColliderShape& shape);

struct PhysicsActor {
    enum class Kind { Body, Static, Trigger };

    struct Member {
        Collider* collider;
        TransformSnapshot placement;  // from the collider up to the body's object
    };

    Kind kind = Kind::Static;
    uint64_t serial = 0;             // creation order in this world
    size_t slot = 0;                 // its place in the world's list of actors

    RigidBody* body = nullptr;       // Body
    Collider* collider = nullptr;    // Static, Trigger
    Transform* transform = nullptr;  // Static, Trigger: the collider's, kept for the per-step check
    RigidBody* triggerBody = nullptr;  // Trigger: the body it moves with, if any

    std::unique_ptr<btCollisionObject> object;   // a btRigidBody for bodies
    std::unique_ptr<btCollisionShape> shape;     // a btCompoundShape for bodies
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::vector<Member> members;                 // body: compound child index -> collider
    std::unique_ptr<btMotionState> motion;       // body: where a kinematic body is going
    btTransform principal = btTransform::getIdentity();  // body: centre of mass in its frame
    btTransform fromPrincipal = btTransform::getIdentity();  // body: its inverse
    btVector3 unitInertia{1, 1, 1};              // body: inertia for a mass of 1
    Vector3 builtScale{1, 1, 1};                 // body: object scale the compound was built at
    ColliderShape builtShape;                    // static, trigger: the shape in the world
    TransformSnapshot placement;                 // the object's own placement chain
    // Body: the latest change stamp when the members' placements were last known to be as
    // recorded, and the scene's structure version then (Physics::MembersStill).
    uint64_t membersLooked = 0;
    uint64_t membersStructure = 0;
    bool compoundDirty = true;
    bool inWorld = false;
    Vector3 preStepVelocity;                     // body: for the relative velocity of contacts
    std::vector<Ref<ConstantForce>> forces;      // body: the pushes on its object
    uint64_t forcesStructure = 0;                // body: the scene structure they were found in

    btRigidBody* rigid() const { return static_cast<btRigidBody*>(object.get()); }
    bool IsBody() const { return kind == Kind::Body; }
    bool IsTrigger() const { return kind == Kind::Trigger; }
};

}  // namespace mf
