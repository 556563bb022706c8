/*
 * Ties a collider's enabled state to its place in the physics world and reports edits to it. Join
 * sets physics_ and Leave clears it, so that pointer decides whether an edit is passed on. The
 * rebuilding itself waits for the world's next step.
 */
#include "platform/physics/Collider.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RigidBody.hpp"

namespace mf {

Collider::~Collider() {
    // Destruction always passes through OnDisable first; this only guards against a collider
    // freed some other way leaving a dangling entry in the world.
    if (physics_) physics_->Leave(*this);
}

void Collider::OnEnable() {
    Physics* world = engine().FindModule<Physics>();
    if (!world) {
        Log::Warning(Type().name + " on '" + gameObject().Path() +
                     "' has no physics world to join: add the Physics module to the engine");
        // physics_ stays null, so a later OnDisable has nothing to leave.
        return;
    }
    world->Join(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Leave(*this);
}

void Collider::SetIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    // Kept in a local because Leave clears physics_.
    Physics* world = physics_;
    if (world) world->Leave(*this);
    isTrigger_ = on;
    // Joining queues an owner lookup, which places the collider afresh in its new role at the next
    // step.
    if (world) world->Join(*this);
}

void Collider::SetCenter(Vector3 c) {
    if (center_ == c) return;
    center_ = c;
    MarkShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& m) {
    if (material_ == m) return;
    material_ = m;
    MarkShapeChanged();
}

void Collider::MarkShapeChanged() {
    shapeChanged_ = true;
    if (physics_) physics_->ShapeChanged(*this);
}

RigidBody* Collider::attachedRigidbody() const {
    for (SceneObject* o = &gameObject(); o; o = o->parent())
        for (RigidBody* body : o->GetComponents<RigidBody>())
            if (body->IsInWorld()) return body;
    return nullptr;
}

}  // namespace mf
