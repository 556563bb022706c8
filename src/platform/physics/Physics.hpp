#pragma once
// The physics world: Bullet behind the engine's bodies, colliders and contacts. Add it with
// engine.AddModule<Physics>(); components find it with engine().FindModule<Physics>().
//
// Stepping. The world never steps by itself. Simulate(dt) runs exactly one step of dt seconds
// (one Bullet step, no sub-steps) and then delivers that step's contacts; the game calls it
// from a FixedUpdate, so a time scale of 0 (no FixedUpdate) means no steps. The same scene
// stepped with the same inputs gives the same trajectories and call-ins, bit for bit.
//
// One step, in this order:
//   1. bodies and colliders that joined, left, moved or were scaled since the last step are
//      brought into the world (kinematic bodies and static colliders take their transforms; a
//      moved dynamic body is teleported); a collider moved under another body (or out from
//      under its body) joins its new body's compound at the step after the one that sees it;
//   2. forces, gravity and drag update the velocities (see RigidBody.hpp);
//   3. the solver moves the dynamic bodies; their transforms are written back;
//   4. call-ins, each pair in the order its two world objects were made:
//        OnCollisionEnter for every pair of colliding objects that did not touch at the end
//        of the previous step (once per new contact, however many points it has);
//        OnTriggerEnter for every pair that overlaps now and did not before;
//        OnTriggerStay for every pair that overlaps now, the pair's first step included;
//        OnTriggerExit for every pair that overlapped before and does not now.
//      Each goes to the components of the collider's own object and of its body's object
//      (once each when they are the same object), first on the trigger's side, then on the
//      other side, always with the other side's collider. Only active, enabled components
//      hear them. A body and its whole compound count as one side of a pair.
//   Forces added, drags set or objects switched in those call-ins take effect at the next step.
//
// Leaving the world. Deactivating an object (or disabling a collider or body) takes its
// colliders and body out of the world at once; destroying an object does so at the end of the
// frame, when its OnDisable runs. Either way every trigger pair it took part in ends there and
// then: OnTriggerExit is delivered to the side that stays (the components still active,
// enabled and not being destroyed), so that enter and exit always balance for a survivor;
// the side that leaves hears nothing more. A collision contact simply ends. When only some
// colliders of a body leave, the body's pairs carry on with its remaining colliders. When the
// last one leaves (a letter switched off before the next is switched on), its pairs wait for
// the next step: the body's new colliders carry them on if they still overlap, without an exit
// or a new enter; otherwise they end there with an exit naming the collider that left.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineModule.hpp"
#include "platform/core/Vector3.hpp"
#include "platform/physics/ContactDispatcher.hpp"
#include "platform/physics/PlacementWatch.hpp"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionShape;

namespace mf {

class Collider;
class ConstantForce;
class RigidBody;
class Scene;
class Transform;
struct PhysicsActor;

class Physics : public EngineModule {
public:
    Physics();
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Acceleration of every body with useGravity on; y is up.
    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g) { gravity_ = g; }

    // One step of `step` seconds, then its call-ins. A step that is not positive does nothing;
    // a call from inside one of the call-ins is refused with an error in the log.
    void Simulate(float step);

    long long stepCount() const { return stepCount_; }
    size_t BodyCount() const { return bodies_.size(); }
    size_t ColliderCount() const { return colliders_.size() - colliderHoles_; }
    // Trigger pairs overlapping and body contacts in force after the last step.
    size_t TriggerPairCount() const { return contacts_.TriggerPairCount(); }
    size_t TouchCount() const { return contacts_.TouchCount(); }
    // The Bullet world itself, for tools that measure or inspect it (a benchmark copies it into a
    // bare world to see what this layer adds); game code never needs it.
    const btDiscreteDynamicsWorld& bulletWorld() const { return *world_; }

private:
    friend class RigidBody;
    friend class Collider;

    // Joining and leaving, from the components' OnEnable and OnDisable.
    void Join(RigidBody& body);
    void Leave(RigidBody& body);
    void Join(Collider& collider);
    void Leave(Collider& collider);
    void KinematicChanged(RigidBody& body);
    void MassChanged(RigidBody& body);
    void ShapeChanged(Collider& collider);

    // Step stages.
    void Prepare();
    void ResolveOwners();
    RigidBody* FindOwner(const Collider& c) const;
    // Whether a collider's body may have changed since the colliders were last checked: only an
    // object moved to another parent can do that (bodies joining or leaving are handled apart).
    bool ParentsMayHaveChanged() const;
    void PlaceCollider(Collider& c, RigidBody* owner, std::vector<ContactDispatcher::Ended>& ended);
    void SyncBody(PhysicsActor& a);
    bool MembersStill(const PhysicsActor& a, uint64_t structure) const;
    void SyncStandalones();
    void SyncStandalone(PhysicsActor& a);
    void RebuildCompound(PhysicsActor& a);
    void ApplyForces(float step);
    void FindForces(PhysicsActor& a);
    static void AddConstantForce(RigidBody& b, const ConstantForce& f);
    void WriteBack();
    void CollectContacts();
    void KeepContactLists(std::vector<ContactDispatcher::Touch>& touches);
    std::vector<ContactPoint> SpareContactList();

    // The Bullet objects of one body or collider.
    PhysicsActor& NewActor();
    void CreateBodyActor(RigidBody& body);
    void CreateStandaloneActor(Collider& c);
    void AddToWorld(PhysicsActor& a);
    void RemoveFromWorld(PhysicsActor& a);
    void DestroyActor(PhysicsActor* a);
    void DetachMember(Collider& c);
    void CompactActors();
    void CompactColliders();
    // Puts a collider on the list of those whose body is looked up at the next step.
    void QueueOwnerLookup(Collider& c);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    Vector3 gravity_{0, -9.81f, 0};
    std::vector<RigidBody*> bodies_;          // in the order they joined
    std::vector<Collider*> colliders_;        // in the order they joined; null where one left
    size_t colliderHoles_ = 0;
    std::vector<Collider*> newColliders_;     // joined since the last step: owner not known yet
    std::vector<std::unique_ptr<PhysicsActor>> actors_;  // in the order they were made; null where one went
    size_t actorHoles_ = 0;
    std::vector<PhysicsActor*> carriedTriggers_;  // triggers that move with a body
    // Static colliders and triggers, in the order they were made, and which of them may have
    // moved: only those are looked at in a step.
    std::vector<PhysicsActor*> standalones_;
    std::vector<const Transform*> standalonePlacements_;  // their transforms, as watched
    PlacementWatch standaloneWatch_;
    bool standalonesChanged_ = true;  // one was made or destroyed since the watch was set up
    bool standaloneReshaped_ = false;  // one's size, centre or material was set
    uint64_t watchedStructure_ = 0;   // the scene's structure version the watch last fitted
    ContactDispatcher contacts_;
    std::vector<ContactDispatcher::Ended> spareEnded_;  // lists of ended pairs, kept for their room
    std::vector<Collider*> spareTodo_;                  // ResolveOwners' list, kept for its room
    // What the last step found, kept for their memory.
    std::vector<ContactDispatcher::Overlap> overlaps_;
    std::vector<ContactDispatcher::Touch> touches_;
    std::vector<std::vector<ContactPoint>> spareContacts_;  // emptied point lists, for reuse
    std::vector<std::unique_ptr<btCollisionShape>> rebuiltShapes_;  // RebuildCompound's scratch lists
    std::vector<float> rebuiltMasses_;
    uint64_t nextSerial_ = 1;
    long long stepCount_ = 0;
    bool ownersDirty_ = true;
    const Scene* scene_ = nullptr;  // the scene of every body and collider in this world
    uint64_t checkedStructure_ = 0;  // the scene's structure version when moves were last checked
    bool simulating_ = false;
};

}  // namespace mf
