/*
 * Keeps a body's settings, velocities and collected pushes, and links them to the physics world it
 * has joined. Enabling joins the world; disabling or destroying leaves it. Changes of mass and of
 * the kinematic flag are reported to the world at once, while drag and the angular velocity cap
 * are only stored. Velocities are read from the Bullet body while there is an actor, and from the
 * stored values otherwise.
 */
#include "platform/physics/RigidBody.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BulletMath.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/PhysicsActor.hpp"

namespace mf {

MF_REGISTER_COMPONENT(RigidBody)

namespace {
// The Bullet body exists from joining the world on, before it is first placed in a step.
bool Placed(const PhysicsActor* a) { return a != nullptr; }
}  // namespace

RigidBody::~RigidBody() {
    if (physics_) physics_->Leave(*this);
}

void RigidBody::OnEnable() {
    Physics* world = engine().FindModule<Physics>();
    if (!world) {
        Log::Warning("RigidBody on '" + gameObject().Path() +
                     "' has no physics world to join: add the Physics module to the engine");
        return;
    }
    world->Join(*this);
}

void RigidBody::OnDisable() {
    if (physics_) physics_->Leave(*this);
}

void RigidBody::SetMass(float mass) {
    // An equal value returns early, so the world is told only of real changes.
    if (mass_ == mass) return;
    mass_ = mass;
    if (physics_) physics_->MassChanged(*this);
}

// Clamped at zero so that the damping factor 1 / (1 + drag * dt) cannot exceed 1 and speed the
// body up.
void RigidBody::SetDrag(float drag) { drag_ = std::max(0.0f, drag); }
void RigidBody::SetAngularDrag(float drag) { angularDrag_ = std::max(0.0f, drag); }
void RigidBody::SetMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.0f, w); }

void RigidBody::SetIsKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    if (physics_) physics_->KinematicChanged(*this);
}

Vector3 RigidBody::velocity() const {
    return Placed(actor_) ? FromBt(actor_->rigid()->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(Vector3 v) {
    velocity_ = v;
    // A kinematic body's velocity comes from its movement, so the value is only stored and
    // velocity() keeps reporting Bullet's.
    if (Placed(actor_) && !isKinematic_) actor_->rigid()->setLinearVelocity(ToBt(v));
}

Vector3 RigidBody::angularVelocity() const {
    return Placed(actor_) ? FromBt(actor_->rigid()->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (Placed(actor_) && !isKinematic_) actor_->rigid()->setAngularVelocity(ToBt(w));
}

Vector3 RigidBody::worldCenterOfMass() const {
    // Without an actor there is no computed centre of mass, so the object's position stands in.
    return Placed(actor_) ? FromBt(actor_->rigid()->getCenterOfMassPosition()) : transform().position();
}

// Each mode has its own sum because mass and step length enter differently: Force pushes of 3 and
// 5 along one axis leave 8 in force and nothing in impulse.
void RigidBody::AddForce(Vector3 f, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_.force += f; break;
        case ForceMode::Acceleration: pending_.acceleration += f; break;
        case ForceMode::Impulse: pending_.impulse += f; break;
        case ForceMode::VelocityChange: pending_.velocityChange += f; break;
    }
}

// The direction is turned at the time of the call, so rotating the object afterwards does not turn
// a push already collected.
void RigidBody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(transform().TransformDirection(f), mode); }

void RigidBody::AddTorque(Vector3 t, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force: pending_.torque += t; break;
        case ForceMode::Acceleration: pending_.angularAcceleration += t; break;
        case ForceMode::Impulse: pending_.angularImpulse += t; break;
        case ForceMode::VelocityChange: pending_.angularVelocityChange += t; break;
    }
}

void RigidBody::AddRelativeTorque(Vector3 t, ForceMode mode) { AddTorque(transform().TransformDirection(t), mode); }

}  // namespace mf
