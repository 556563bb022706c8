#pragma once
// The base of the box, sphere and capsule colliders. A collider belongs to the nearest body on
// its own object or above it; the non-trigger colliders of a body (its own and those of children
// without a body of their own) make up that body's one compound shape. A collider with no body
// above it is static. A trigger is never part of a compound: it is a volume of its own that
// follows its transform (and so its body, if it has one) and reports overlaps instead of
// colliding. Colliders join the world in OnEnable and leave it in OnDisable.
#include "platform/assets/Registration.hpp"
#include "platform/physics/ColliderShape.hpp"
#include "platform/physics/PhysicsMaterial.hpp"

namespace mf {

class Physics;
class RigidBody;
struct PhysicsActor;

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    const PhysicsMaterial& material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& m);

    // The body this collider moves with: the nearest RigidBody on its object or above it that
    // is in the world; null for a static collider.
    RigidBody* attachedRigidbody() const;
    // True while the collider takes part in the physics world.
    bool IsInWorld() const { return physics_ != nullptr; }

    // The collider's geometry with the given world scale of its object applied.
    virtual ColliderShape Shape(Vector3 scale) const = 0;

    template <class V>
    void Fields(V& v) {
        v("isTrigger", isTrigger_);
        v("center", center_);
        v("material", material_);
    }

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

protected:
    // Subclasses call this when their size changes, so the world rebuilds the shape.
    void MarkShapeChanged();

private:
    friend class Physics;

    bool isTrigger_ = false;
    Vector3 center_;
    PhysicsMaterial material_;

    Physics* physics_ = nullptr;
    uint64_t serial_ = 0;              // order of joining the world; orders contact delivery
    PhysicsActor* actor_ = nullptr;    // its own object in the world (static or trigger)
    RigidBody* owner_ = nullptr;       // the body whose compound holds it, or a trigger's body
    size_t slot_ = 0;                  // its place in the world's list of colliders
    int queued_ = 0;                   // times it waits in the world's list of owner lookups
    bool shapeChanged_ = true;
};

}  // namespace mf
