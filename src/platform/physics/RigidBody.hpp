#pragma once
// A body moved by the physics world. Its shape is the compound of its colliders (see
// Collider.hpp); a body without colliders still moves but touches nothing.
//
// One step of length dt (Physics::Simulate) does, for every dynamic body, in this order:
//   1. the forces of its enabled ConstantForce components are added (AddForce / AddTorque,
//      Force mode), after everything AddForce collected since the previous step;
//   2. velocity:  v += dt * (F / m + a + g) + J / m + dv
//      where F sums the Force-mode forces, a the Acceleration-mode ones, g is the world's
//      gravity when useGravity is on, J the impulses and dv the velocity changes;
//      angular velocity likewise, with the world inverse inertia in place of 1 / m;
//   3. drag:  v *= 1 / (1 + drag * dt);  w *= 1 / (1 + angularDrag * dt);
//      then |w| is capped at maxAngularVelocity (7 rad/s unless set: a two-unit letter
//      spinning faster sweeps its tips through thin course pieces between two steps);
//   4. the solver resolves contacts (which may change both velocities) and moves the body by
//      the resulting velocity; the object's transform is written back.
// A body coasting through empty space therefore keeps v_n = v_0 / (1 + drag * dt)^n.
// Everything collected by AddForce is spent by the next step and then cleared, so a push added
// in a contact call-in (which runs after a step) acts exactly once, at the following step.
//
// Collision detection is discrete: a course piece should be at least as thick as a body moves
// in one step (about 0.75 units at 25 units/s and 0.03 s steps).
//
// A kinematic body ignores forces, gravity and drag: it follows its transform, and pushes
// dynamic bodies with the velocity that its movement between two steps implies. Bodies never
// fall asleep. Moving a dynamic body's transform (or a parent's) teleports it at the next step.
#include "platform/assets/Registration.hpp"
#include "platform/core/Quaternion.hpp"
#include "platform/physics/ForceMode.hpp"

namespace mf {

class Physics;
struct PhysicsActor;

class RigidBody : public Component {
    MF_COMPONENT(RigidBody)
public:
    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on) { useGravity_ = on; }
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    // World velocity of the centre of mass, units/s.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    // World angular velocity, radians/s.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    Vector3 worldCenterOfMass() const;

    // Collected until the next step (see above). Relative variants take the body's own axes.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    bool IsInWorld() const { return physics_ != nullptr; }

    template <class V>
    void Fields(V& v) {
        v("mass", mass_);
        v("drag", drag_);
        v("angularDrag", angularDrag_);
        v("useGravity", useGravity_);
        v("isKinematic", isKinematic_);
        v("maxAngularVelocity", maxAngularVelocity_);
    }

    void OnEnable() override;
    void OnDisable() override;
    ~RigidBody() override;

private:
    friend class Physics;

    // What AddForce collected since the last step, by kind.
    struct Pending {
        Vector3 force, acceleration, impulse, velocityChange;
        Vector3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
    };
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float maxAngularVelocity_ = 7;

    Physics* physics_ = nullptr;
    PhysicsActor* actor_ = nullptr;
    Pending pending_;
    // Held while the body is not in the world (before its first step, or set while disabled).
    Vector3 velocity_, angularVelocity_;
};

}  // namespace mf
