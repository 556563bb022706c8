#include "platform/physics/Physics.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>
#include <utility>

#include "platform/core/Log.hpp"
#include "platform/core/NumberFormat.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/physics/BulletMath.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/CollisionFilter.hpp"
#include "platform/physics/ConstantForce.hpp"
#include "platform/physics/PhysicsActor.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/physics/TriggerOverlap.hpp"

namespace mf {

namespace cf = collision_filter;

namespace {

constexpr float MIN_MASS = 1e-7f;
static_assert(std::is_same_v<btScalar, float>, "Physics.hpp keeps single-precision scratch lists");

// Where a kinematic body is going this step; Bullet derives the body's velocity from it.
struct KinematicTarget : btMotionState {
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = target; }
    void setWorldTransform(const btTransform&) override {}
};

// Contacts combine the two sides' materials by averaging (Bullet multiplies by default).
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Trigger volumes only ever meet in the overlap test after the step: the solver never
// computes contacts for them.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if ((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

PhysicsActor* ActorOf(const btCollisionObject* o) { return static_cast<PhysicsActor*>(o->getUserPointer()); }
bool IsTriggerObject(const btCollisionObject& o) {
    return (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Whether a trigger and another object overlap now, and which child of a compound did first.
struct OverlapTest : btCollisionWorld::ContactResultCallback {
    explicit OverlapTest(const btCollisionObject* other) : other(other) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        hit = true;
        int index = w0->getCollisionObject() == other ? index0 : index1;
        child = std::min(child, std::max(index, 0));
        return 0;
    }
    const btCollisionObject* other;
    bool hit = false;
    int child = INT_MAX;
};

// Whether two objects' bounding boxes, as placed now and widened by a margin, meet. Their shapes
// (margins included) lie inside the boxes, so objects whose boxes stay apart cannot touch or
// overlap, and the exact test would find nothing.
bool BoundsMeet(const btCollisionObject& a, const btCollisionObject& b) {
    const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btVector3 minA, maxA, minB, maxB;
    a.getCollisionShape()->getAabb(a.getWorldTransform(), minA, maxA);
    b.getCollisionShape()->getAabb(b.getWorldTransform(), minB, maxB);
    return TestAabbAgainstAabb2(minA - slack, maxA + slack, minB - slack, maxB + slack);
}

Collider* ColliderAt(const PhysicsActor& a, int index) {
    if (!a.IsBody()) return a.collider;
    if (index >= 0 && index < static_cast<int>(a.members.size()) && a.members[index].collider)
        return a.members[index].collider;
    for (const auto& m : a.members)
        if (m.collider) return m.collider;
    return nullptr;
}

RigidBody* BodyOf(const PhysicsActor& a) { return a.IsBody() ? a.body : nullptr; }

Vector3 VelocityBeforeStep(const PhysicsActor& a) {
    if (!a.IsBody()) return {};
    if (a.body->isKinematic()) return FromBt(a.rigid()->getLinearVelocity());
    return a.preStepVelocity;
}

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

SceneObject& Collision::gameObject() const {
    return rigidbody ? rigidbody->gameObject() : collider->gameObject();
}

Physics::Physics()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    dispatcher_->setNearCallback(&NearCallback);
    // Gravity, forces and drag are applied by this layer before each step (RigidBody.hpp).
    world_->setGravity(btVector3(0, 0, 0));
    // Static colliders and triggers are refreshed by hand when they move.
    world_->setForceUpdateAllAabbs(false);
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
}

Physics::~Physics() {
    for (RigidBody* b : bodies_) {
        b->physics_ = nullptr;
        b->actor_ = nullptr;
    }
    for (Collider* c : colliders_) {
        if (!c) continue;
        c->physics_ = nullptr;
        c->actor_ = nullptr;
        c->owner_ = nullptr;
    }
    for (auto& a : actors_)
        if (a) RemoveFromWorld(*a);
    actors_.clear();
    world_.reset();
}

// --- joining and leaving ------------------------------------------------------------------------

void Physics::Join(RigidBody& body) {
    if (body.physics_) return;
    if (!(body.mass_ > 0) || !std::isfinite(body.mass_)) {
        Log::Warning("RigidBody on '" + body.gameObject().Path() + "' has mass " + FormatNumber(body.mass_) +
                     "; a mass must be positive, using " + FormatNumber(MIN_MASS));
        body.mass_ = MIN_MASS;
    }
    body.drag_ = std::max(0.0f, body.drag_);
    body.angularDrag_ = std::max(0.0f, body.angularDrag_);
    body.physics_ = this;
    scene_ = &body.gameObject().scene();
    bodies_.push_back(&body);
    CreateBodyActor(body);
    // A new body may take over colliders below it that were static or another body's.
    ownersDirty_ = true;
}

void Physics::Leave(RigidBody& body) {
    if (body.physics_ != this) return;
    PhysicsActor* a = body.actor_;
    std::vector<ContactDispatcher::Ended> ended = contacts_.EndPairsOf(*a);
    for (Collider* c : colliders_) {
        if (!c) continue;
        if (c->owner_ == &body) c->owner_ = nullptr;
        if (c->actor_ && c->actor_->triggerBody == &body) {
            // A static volume from now on (until the next step finds it another body), which
            // changes what it may overlap.
            PhysicsActor& t = *c->actor_;
            bool placed = t.inWorld;
            RemoveFromWorld(t);
            t.triggerBody = nullptr;
            std::erase(carriedTriggers_, &t);
            if (placed) AddToWorld(t);
        }
    }
    // A body that comes back starts at rest.
    body.velocity_ = {};
    body.angularVelocity_ = {};
    body.pending_ = {};
    DestroyActor(a);
    body.actor_ = nullptr;
    body.physics_ = nullptr;
    std::erase(bodies_, &body);
    ownersDirty_ = true;
    ContactDispatcher::DeliverEnded(ended);
}

void Physics::Join(Collider& c) {
    if (c.physics_) return;
    c.physics_ = this;
    scene_ = &c.gameObject().scene();
    c.owner_ = nullptr;
    c.actor_ = nullptr;
    c.shapeChanged_ = true;
    if (colliderHoles_ > colliders_.size() / 2) CompactColliders();
    c.slot_ = colliders_.size();
    colliders_.push_back(&c);
    QueueOwnerLookup(c);
}

void Physics::QueueOwnerLookup(Collider& c) {
    newColliders_.push_back(&c);
    ++c.queued_;
}

// Leaving only clears a collider's place in the list, so that taking a whole level down costs
// no more than building it; the list is closed up before a step reads it, or when half of it
// is holes.
void Physics::CompactColliders() {
    std::erase(colliders_, nullptr);
    for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot_ = i;
    colliderHoles_ = 0;
}

void Physics::CompactActors() {
    std::erase(actors_, nullptr);
    for (size_t i = 0; i < actors_.size(); ++i) actors_[i]->slot = i;
    actorHoles_ = 0;
}

void Physics::Leave(Collider& c) {
    if (c.physics_ != this) return;
    // The room of an earlier leave's list (a leave from an exit call-in starts a list of its own).
    std::vector<ContactDispatcher::Ended> ended = std::exchange(spareEnded_, {});
    if (c.actor_) {
        contacts_.EndPairsOf(*c.actor_, ended);
        DestroyActor(c.actor_);
        c.actor_ = nullptr;
    } else if (c.owner_) {
        DetachMember(c);
    }
    c.owner_ = nullptr;
    c.physics_ = nullptr;
    colliders_[c.slot_] = nullptr;
    ++colliderHoles_;
    if (c.queued_ > 0) {
        std::erase(newColliders_, &c);
        c.queued_ = 0;
    }
    ContactDispatcher::DeliverEnded(ended);
    ended.clear();
    spareEnded_ = std::move(ended);
}

void Physics::DetachMember(Collider& c) {
    PhysicsActor* a = c.owner_ ? c.owner_->actor_ : nullptr;
    if (!a) return;
    Collider* replacement = nullptr;
    for (auto& m : a->members) {
        if (m.collider == &c)
            m.collider = nullptr;
        else if (m.collider && !replacement)
            replacement = m.collider;
    }
    a->compoundDirty = true;
    contacts_.MemberLeaving(*a, c, replacement);
}

void Physics::KinematicChanged(RigidBody& body) {
    PhysicsActor* a = body.actor_;
    if (!a || !a->inWorld) return;  // configured when it is placed
    RemoveFromWorld(*a);
    btRigidBody* rb = a->rigid();
    // Either way the body starts from rest: a kinematic body's velocity comes from its moves.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    static_cast<KinematicTarget*>(a->motion.get())->target = rb->getWorldTransform();
    AddToWorld(*a);
}

void Physics::ShapeChanged(Collider& c) {
    if (c.actor_) standaloneReshaped_ = true;  // a compound's members are looked at every step
}

void Physics::MassChanged(RigidBody& body) {
    if (!(body.mass_ > 0) || !std::isfinite(body.mass_)) {
        Log::Warning("RigidBody on '" + body.gameObject().Path() + "': mass " + FormatNumber(body.mass_) +
                     " is not positive, using " + FormatNumber(MIN_MASS));
        body.mass_ = MIN_MASS;
    }
    PhysicsActor* a = body.actor_;
    if (!a || !a->inWorld || body.isKinematic_) return;
    a->rigid()->setMassProps(body.mass_, a->unitInertia * body.mass_);
    a->rigid()->updateInertiaTensor();
}

// --- actors -------------------------------------------------------------------------------------

PhysicsActor& Physics::NewActor() {
    if (actorHoles_ > actors_.size() / 2) CompactActors();
    actors_.push_back(std::make_unique<PhysicsActor>());
    PhysicsActor& a = *actors_.back();
    a.slot = actors_.size() - 1;
    a.serial = nextSerial_++;
    standalonesChanged_ = true;
    return a;
}

void Physics::CreateBodyActor(RigidBody& body) {
    PhysicsActor& a = NewActor();
    a.kind = PhysicsActor::Kind::Body;
    a.body = &body;
    a.shape = std::make_unique<btCompoundShape>();
    auto motion = std::make_unique<KinematicTarget>();
    motion->target = ToBt(body.transform().position(), body.transform().rotation());
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, motion.get(), a.shape.get());
    a.object = std::make_unique<btRigidBody>(info);
    a.motion = std::move(motion);
    a.object->setUserPointer(&a);
    a.rigid()->setLinearVelocity(ToBt(body.velocity_));
    a.rigid()->setAngularVelocity(ToBt(body.angularVelocity_));
    body.actor_ = &a;
}

void Physics::CreateStandaloneActor(Collider& c) {
    PhysicsActor& a = NewActor();
    a.kind = c.isTrigger_ ? PhysicsActor::Kind::Trigger : PhysicsActor::Kind::Static;
    a.collider = &c;
    a.transform = &c.transform();
    a.object = std::make_unique<btCollisionObject>();
    a.object->setUserPointer(&a);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (a.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    a.object->setCollisionFlags(flags);
    c.actor_ = &a;
    c.shapeChanged_ = true;
}

void Physics::AddToWorld(PhysicsActor& a) {
    if (a.inWorld) return;
    if (a.IsBody()) {
        RigidBody& body = *a.body;
        btRigidBody* rb = a.rigid();
        bool kinematic = body.isKinematic_;
        int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb->setCollisionFlags(flags);
        if (kinematic)
            rb->setMassProps(0, btVector3(0, 0, 0));
        else
            rb->setMassProps(body.mass_, a.unitInertia * body.mass_);
        rb->updateInertiaTensor();
        rb->setDamping(0, 0);
        rb->setActivationState(DISABLE_DEACTIVATION);
        world_->addRigidBody(rb, kinematic ? cf::KINEMATIC : cf::DYNAMIC, kinematic ? cf::KINEMATIC_MASK : cf::DYNAMIC_MASK);
        rb->setGravity(btVector3(0, 0, 0));
    } else if (a.IsTrigger()) {
        a.object->setActivationState(ISLAND_SLEEPING);
        world_->addCollisionObject(a.object.get(), cf::TRIGGER, a.triggerBody ? cf::BODY_TRIGGER_MASK : cf::STATIC_TRIGGER_MASK);
    } else {
        a.object->setActivationState(ISLAND_SLEEPING);
        world_->addCollisionObject(a.object.get(), cf::STATIC, cf::STATIC_MASK);
    }
    a.inWorld = true;
}

void Physics::RemoveFromWorld(PhysicsActor& a) {
    if (!a.inWorld) return;
    if (a.IsBody())
        world_->removeRigidBody(a.rigid());
    else
        world_->removeCollisionObject(a.object.get());
    a.inWorld = false;
}

void Physics::DestroyActor(PhysicsActor* a) {
    RemoveFromWorld(*a);
    if (a->triggerBody) std::erase(carriedTriggers_, a);
    actors_[a->slot].reset();
    ++actorHoles_;
    standalonesChanged_ = true;
}

// --- the step -----------------------------------------------------------------------------------

void Physics::Simulate(float step) {
    if (simulating_) {
        Log::Error("Physics.Simulate was called from inside a contact call-in; the call is ignored");
        return;
    }
    if (!(step > 0) || !std::isfinite(step)) return;
    simulating_ = true;
    Prepare();
    ApplyForces(step);
    world_->stepSimulation(step, 0, step);
    ++stepCount_;
    WriteBack();
    CollectContacts();
    simulating_ = false;
}

void Physics::Prepare() {
    if (colliderHoles_ > 0) CompactColliders();
    if (actorHoles_ > 0) CompactActors();
    ResolveOwners();
    for (RigidBody* b : bodies_) SyncBody(*b->actor_);
    SyncStandalones();
}

// Static colliders and triggers whose transforms (or parents') were not written since the last
// step cannot have moved: only the others are compared, in the order they were made.
void Physics::SyncStandalones() {
    const uint64_t structure = scene_ ? scene_->structureVersion() : 0;
    bool rewatched = false;
    if (standalonesChanged_ || (structure != watchedStructure_ && !standaloneWatch_.Fits())) {
        standalones_.clear();
        standalonePlacements_.clear();
        for (auto& a : actors_) {
            if (!a || a->IsBody()) continue;
            standalones_.push_back(a.get());
            standalonePlacements_.push_back(a->transform);
        }
        standaloneWatch_.Reset(standalonePlacements_);
        standalonesChanged_ = false;
        rewatched = true;
    }
    watchedStructure_ = structure;
    const std::vector<uint32_t>& moved = standaloneWatch_.Look();
    if (standaloneReshaped_) {
        standaloneReshaped_ = false;
        for (PhysicsActor* a : standalones_) SyncStandalone(*a);
        return;
    }
    if (!rewatched) {
        for (uint32_t i : moved) SyncStandalone(*standalones_[i]);
        return;
    }
    // The watch cannot tell of those made since the last step: they are not in the world yet.
    auto next = moved.begin();
    for (uint32_t i = 0; i < standalones_.size(); ++i) {
        const bool written = next != moved.end() && *next == i;
        if (written) ++next;
        if (written || !standalones_[i]->inWorld) SyncStandalone(*standalones_[i]);
    }
}

// Which body each collider belongs to. Only colliders that joined since the last step need it,
// unless a body joined or left, which can change the answer for any collider.
void Physics::ResolveOwners() {
    // Both lists trade places with kept ones, so that colliders joining in a race find room (a
    // call from an exit call-in makes lists of its own).
    std::vector<Collider*> todo = std::exchange(spareTodo_, {});
    for (Collider* c : newColliders_) c->queued_ = 0;
    if (ownersDirty_)
        todo.assign(colliders_.begin(), colliders_.end());
    else
        todo.swap(newColliders_);
    newColliders_.clear();
    ownersDirty_ = false;
    std::vector<ContactDispatcher::Ended> ended = std::exchange(spareEnded_, {});
    for (Collider* c : todo)
        if (c && c->physics_ == this) PlaceCollider(*c, FindOwner(*c), ended);
    ContactDispatcher::DeliverEnded(ended);
    todo.clear();
    spareTodo_ = std::move(todo);
    ended.clear();
    spareEnded_ = std::move(ended);
}

bool Physics::ParentsMayHaveChanged() const {
    return !scene_ || scene_->structureVersion() != checkedStructure_;
}

RigidBody* Physics::FindOwner(const Collider& c) const {
    for (SceneObject* o = &c.gameObject(); o; o = o->parent())
        for (const auto& component : o->components())
            if (auto* b = dynamic_cast<RigidBody*>(component.get()); b && b->physics_ == this) return b;
    return nullptr;
}

void Physics::PlaceCollider(Collider& c, RigidBody* owner, std::vector<ContactDispatcher::Ended>& ended) {
    if (c.isTrigger_) {
        if (!c.actor_) CreateStandaloneActor(c);
        PhysicsActor& a = *c.actor_;
        if (a.triggerBody != owner) {
            // Whether it moves with a body decides what it may overlap (CollisionFilter.hpp).
            bool placed = a.inWorld;
            RemoveFromWorld(a);
            a.triggerBody = owner;
            a.placement.Invalidate();
            std::erase(carriedTriggers_, &a);
            if (owner) carriedTriggers_.push_back(&a);
            if (placed) AddToWorld(a);
        }
        c.owner_ = owner;
        return;
    }
    if (owner) {
        if (c.actor_) {  // was static
            auto more = contacts_.EndPairsOf(*c.actor_);
            ended.insert(ended.end(), more.begin(), more.end());
            DestroyActor(c.actor_);
            c.actor_ = nullptr;
        }
        if (c.owner_ != owner) {
            if (c.owner_) DetachMember(c);
            c.owner_ = owner;
            owner->actor_->members.push_back({&c, {}});
            owner->actor_->compoundDirty = true;
        }
        return;
    }
    if (c.owner_) {
        DetachMember(c);
        c.owner_ = nullptr;
    }
    if (!c.actor_) CreateStandaloneActor(c);
}

// The members' placements are kept from the body's object down (the body's own placement does
// not count): while no object changed parents and nothing below the body's object was written
// since they were last looked at, none of them can differ from its record.
bool Physics::MembersStill(const PhysicsActor& a, uint64_t structure) const {
    if (a.membersLooked == 0 || structure == 0 || structure != a.membersStructure) return false;
    const Transform& t = a.body->transform();
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i).subtreeChangeStamp() > a.membersLooked) return false;
    return true;
}

void Physics::SyncBody(PhysicsActor& a) {
    RigidBody& body = *a.body;
    Transform& t = body.transform();
    bool moved = a.placement.Refresh(t, nullptr);
    const uint64_t structure = scene_ ? scene_->structureVersion() : 0;
    const bool membersStill = MembersStill(a, structure);
    for (auto& m : a.members) {
        if (!m.collider) continue;
        if (!membersStill && m.placement.Refresh(m.collider->transform(), &t)) {
            a.compoundDirty = true;
            // Moved under another body (or out of this one): it changes hands at the next step.
            if (ParentsMayHaveChanged() && FindOwner(*m.collider) != &body) QueueOwnerLookup(*m.collider);
        } else if (m.collider->shapeChanged_) {
            a.compoundDirty = true;
        }
    }
    if (moved && !(t.lossyScale() == a.builtScale)) a.compoundDirty = true;
    if (a.compoundDirty) {
        RebuildCompound(a);
        moved = true;
    }
    a.membersLooked = Transform::LatestStamp();
    a.membersStructure = structure;
    bool placing = !a.inWorld;
    if (!moved && !placing) return;
    btRigidBody* rb = a.rigid();
    btTransform pose = ToBt(t.position(), t.rotation()) * a.principal;
    auto* target = static_cast<KinematicTarget*>(a.motion.get());
    target->target = pose;
    if (!body.isKinematic_ || placing) {
        rb->setWorldTransform(pose);
        rb->setInterpolationWorldTransform(pose);
        rb->updateInertiaTensor();
    }
    if (placing)
        AddToWorld(a);
    else
        world_->updateSingleAabb(rb);
}

void Physics::RebuildCompound(PhysicsActor& a) {
    RigidBody& body = *a.body;
    Transform& t = body.transform();
    std::erase_if(a.members, [](const PhysicsActor::Member& m) { return m.collider == nullptr; });
    const Vector3 bodyPos = t.position();
    const Quaternion toBody = Quaternion::Inverse(t.rotation());

    // Only for the centre of mass: no tree of the children's boxes.
    btCompoundShape placed(false, static_cast<int>(a.members.size()));
    // Scratch lists kept between rebuilds, so that a body reshaped at every step of a tween
    // makes no list for them.
    std::vector<std::unique_ptr<btCollisionShape>>& children = rebuiltShapes_;
    std::vector<btScalar>& masses = rebuiltMasses_;
    children.clear();
    masses.clear();
    children.reserve(a.members.size());
    masses.reserve(a.members.size());
    float totalVolume = 0;
    for (auto& m : a.members) {
        Collider& c = *m.collider;
        Transform& ct = c.transform();
        ColliderShape s = c.Shape(ct.lossyScale());
        Vector3 relPos = toBody * (ct.TransformPoint(c.center()) - bodyPos);
        Quaternion relRot = (toBody * ct.rotation()).Normalized();
        children.push_back(MakeBulletShape(s));
        placed.addChildShape(ToBt(relPos, relRot), children.back().get());
        masses.push_back(s.Volume());
        totalVolume += s.Volume();
        m.placement.Refresh(ct, &t);
        c.shapeChanged_ = false;
    }
    const size_t n = children.size();
    for (auto& mass : masses) mass = totalVolume > 0 ? body.mass_ * mass / totalVolume : body.mass_ / n;

    // The body's frame in Bullet sits at the centre of mass on the principal axes, so that the
    // inertia is the compound's real one (a compound's own estimate uses its bounding box).
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(n));
    btTransform principal = btTransform::getIdentity();
    btVector3 inertia(body.mass_ / 6, body.mass_ / 6, body.mass_ / 6);  // a unit cube when empty
    if (n > 0) {
        placed.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        btTransform shift = principal.inverse();
        for (int i = 0; i < static_cast<int>(n); ++i)
            compound->addChildShape(shift * placed.getChildTransform(i), placed.getChildShape(i));
    }
    const btScalar floor = body.mass_ * 1e-6f;
    a.unitInertia = btVector3(std::max(inertia.x(), floor), std::max(inertia.y(), floor),
                              std::max(inertia.z(), floor)) / body.mass_;
    a.principal = principal;
    a.fromPrincipal = principal.inverse();

    btRigidBody* rb = a.rigid();
    rb->setCollisionShape(compound.get());
    if (a.inWorld) {
        // Cached collision algorithms still point at the old children.
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(rb->getBroadphaseHandle(), dispatcher_.get());
    }
    a.shape = std::move(compound);
    a.childShapes.swap(children);
    children.clear();  // the old compound's shapes, which nothing uses any more
    if (!body.isKinematic_) rb->setMassProps(body.mass_, a.unitInertia * body.mass_);
    const PhysicsMaterial material = a.members.empty() ? PhysicsMaterial{} : a.members.front().collider->material();
    rb->setFriction(material.friction);
    rb->setRestitution(material.bounciness);

    a.builtScale = t.lossyScale();
    a.compoundDirty = false;
}

void Physics::SyncStandalone(PhysicsActor& a) {
    Collider& c = *a.collider;
    Transform& t = *a.transform;
    bool moved = a.placement.Refresh(t, nullptr);
    if (!moved && !c.shapeChanged_ && a.inWorld) return;
    if (moved && a.inWorld && ParentsMayHaveChanged() && FindOwner(c) != a.triggerBody)
        QueueOwnerLookup(c);  // re-parented
    ColliderShape s = c.Shape(t.lossyScale());
    if (!a.shape || c.shapeChanged_ || !(s == a.builtShape)) {
        auto shape = MakeBulletShape(s);
        a.object->setCollisionShape(shape.get());
        if (a.inWorld)
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(a.object->getBroadphaseHandle(), dispatcher_.get());
        a.shape = std::move(shape);
        a.builtShape = s;
        a.object->setFriction(c.material().friction);
        a.object->setRestitution(c.material().bounciness);
        c.shapeChanged_ = false;
    }
    a.object->setWorldTransform(ToBt(t.TransformPoint(c.center()), t.rotation()));
    if (!a.inWorld)
        AddToWorld(a);
    else
        world_->updateSingleAabb(a.object.get());
}

void Physics::ApplyForces(float step) {
    const btVector3 gravity = ToBt(gravity_);
    for (RigidBody* b : bodies_) {
        PhysicsActor& a = *b->actor_;
        if (!a.inWorld || b->isKinematic_) {
            b->pending_ = {};
            continue;
        }
        FindForces(a);
        for (const Ref<ConstantForce>& ref : a.forces) {
            ConstantForce* f = ref.Get();
            if (!f || !f->IsActiveAndEnabled()) continue;
            AddConstantForce(*b, *f);
        }
        const RigidBody::Pending& p = b->pending_;
        btRigidBody* rb = a.rigid();
        const btScalar invMass = 1 / b->mass_;

        btVector3 v = rb->getLinearVelocity();
        a.preStepVelocity = FromBt(v);
        btVector3 accel = ToBt(p.force) * invMass + ToBt(p.acceleration);
        if (b->useGravity_) accel += gravity;
        v += accel * step + ToBt(p.impulse) * invMass + ToBt(p.velocityChange);
        v *= 1 / (1 + b->drag_ * step);

        const btMatrix3x3& invInertia = rb->getInvInertiaTensorWorld();
        btVector3 w = rb->getAngularVelocity();
        w += (invInertia * ToBt(p.torque) + ToBt(p.angularAcceleration)) * step +
             invInertia * ToBt(p.angularImpulse) + ToBt(p.angularVelocityChange);
        w *= 1 / (1 + b->angularDrag_ * step);
        const btScalar speed = w.length();
        if (speed > b->maxAngularVelocity_) w *= b->maxAngularVelocity_ / speed;

        rb->setLinearVelocity(v);
        rb->setAngularVelocity(w);
        b->pending_ = {};
    }
}

// A push of zero along the body's own axes adds nothing, and so is not turned into world axes:
// the sums start at +0 and never reach -0, so adding a zero of either sign leaves them as they
// are. Only a rotation that is not finite would make something of it (not a number).
void Physics::AddConstantForce(RigidBody& b, const ConstantForce& f) {
    // Forces and torques have sums of their own, so each keeps its order of additions.
    b.AddForce(f.force());
    b.AddTorque(f.torque());
    const Vector3 zero{};
    if (f.relativeForce() == zero && f.relativeTorque() == zero && IsFinite(b.transform().rotation())) return;
    b.AddRelativeForce(f.relativeForce());
    b.AddRelativeTorque(f.relativeTorque());
}

// The body's constant forces, looked up again only after components were added or removed.
void Physics::FindForces(PhysicsActor& a) {
    const uint64_t structure = scene_ ? scene_->structureVersion() : 0;
    if (a.forcesStructure == structure && structure != 0) return;
    a.forces.clear();
    // Straight from the component list: a scene change (a coin effect made, a popup gone) asks
    // every body again, and a list built for each would cost an allocation apiece.
    for (const auto& c : a.body->gameObject().components())
        if (auto* f = dynamic_cast<ConstantForce*>(c.get())) a.forces.emplace_back(f);
    a.forcesStructure = structure;
}

void Physics::WriteBack() {
    for (RigidBody* b : bodies_) {
        PhysicsActor& a = *b->actor_;
        if (!a.inWorld || b->isKinematic_) continue;
        btTransform pose = a.rigid()->getWorldTransform() * a.fromPrincipal;
        Vector3 p = FromBt(pose.getOrigin());
        Quaternion q = FromBt(pose.getRotation()).Normalized();
        if (!IsFinite(p)) {
            Log::Error("RigidBody on '" + b->gameObject().Path() + "' left the finite world; it is stopped where it was");
            a.rigid()->setLinearVelocity(btVector3(0, 0, 0));
            a.rigid()->setAngularVelocity(btVector3(0, 0, 0));
            a.placement.Invalidate();
            continue;
        }
        b->transform().SetPositionAndRotation(p, q);
        a.placement.Refresh(b->transform(), nullptr);
        world_->updateSingleAabb(a.rigid());
    }
    // Triggers carried by bodies follow them before the overlaps are tested.
    for (PhysicsActor* a : carriedTriggers_) SyncStandalone(*a);
    // Every moved collider has been checked against the parents as they are now.
    if (scene_) checkedStructure_ = scene_->structureVersion();
}

// The point lists of the last step's touches go back to a pool, emptied, so that a step whose
// pairs touch as before makes no allocation for them.
void Physics::KeepContactLists(std::vector<ContactDispatcher::Touch>& touches) {
    for (ContactDispatcher::Touch& t : touches)
        for (std::vector<ContactPoint>* list : {&t.forA.contacts, &t.forB.contacts}) {
            if (list->capacity() == 0) continue;
            list->clear();
            spareContacts_.push_back(std::move(*list));
        }
}

std::vector<ContactPoint> Physics::SpareContactList() {
    if (spareContacts_.empty()) return {};
    std::vector<ContactPoint> list = std::move(spareContacts_.back());
    spareContacts_.pop_back();
    return list;
}

void Physics::CollectContacts() {
    std::vector<ContactDispatcher::Overlap>& overlaps = overlaps_;
    overlaps.clear();
    btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* oa = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        // Only triggers answer no contacts (CreateStandaloneActor): a pair with one trigger is
        // told from the objects Bullet has just read, before either actor is looked at.
        if (!IsTriggerObject(*oa) == !IsTriggerObject(*ob)) continue;
        PhysicsActor* a = ActorOf(oa);
        PhysicsActor* b = ActorOf(ob);
        PhysicsActor* trigger = a->IsTrigger() ? a : b;
        PhysicsActor* other = a->IsTrigger() ? b : a;
        if (other->IsBody() && trigger->triggerBody == other->body) continue;  // its own body
        if (!BoundsMeet(*trigger->object, *other->object)) continue;
        int child = 0;
        if (other->IsBody()) {
            const TriggerOverlap overlap = TriggerOverlap::Test(*world_, *trigger->object, *other->object);
            if (!overlap.hit) continue;
            child = overlap.child;
        } else {
            OverlapTest test(other->object.get());
            world_->contactPairTest(trigger->object.get(), other->object.get(), test);
            if (!test.hit) continue;
            child = test.child;
        }
        Collider* otherCollider = ColliderAt(*other, child);
        if (otherCollider) overlaps.push_back({trigger, other, otherCollider, {}});
    }

    std::vector<ContactDispatcher::Touch>& touches = touches_;
    KeepContactLists(touches);
    touches.clear();
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        PhysicsActor* a = ActorOf(m->getBody0());
        PhysicsActor* b = ActorOf(m->getBody1());
        if (a->IsTrigger() || b->IsTrigger()) continue;
        // A pair's manifolds (one per child of a compound) tend to come one after another.
        auto same = [&](const ContactDispatcher::Touch& t) {
            return (t.a == a && t.b == b) || (t.a == b && t.b == a);
        };
        auto found = std::find_if(touches.rbegin(), touches.rend(), same);
        const bool isNew = found == touches.rend();
        const size_t at = isNew ? touches.size() : static_cast<size_t>(touches.rend() - found) - 1;
        const bool described = !contacts_.WasTouching(a->serial, b->serial);
        if (isNew) {
            ContactDispatcher::Touch t{a, b, {}, {}};
            const btManifoldPoint& first = m->getContactPoint(0);
            t.forA.collider = ColliderAt(*b, first.m_index1);
            t.forA.rigidbody = BodyOf(*b);
            t.forB.collider = ColliderAt(*a, first.m_index0);
            t.forB.rigidbody = BodyOf(*a);
            t.forA.contacts = SpareContactList();
            t.forB.contacts = SpareContactList();
            t.forA.relativeVelocity = VelocityBeforeStep(*a) - VelocityBeforeStep(*b);
            t.forB.relativeVelocity = -t.forA.relativeVelocity;
            touches.push_back(std::move(t));
        }
        ContactDispatcher::Touch& t = touches[at];
        if (!described) continue;
        const bool swapped = t.a != a;  // this manifold lists the pair the other way round
        for (int j = 0; j < n; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            Collider* c0 = ColliderAt(*a, p.m_index0);
            Collider* c1 = ColliderAt(*b, p.m_index1);
            Vector3 point = FromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f);
            Vector3 towardsA = FromBt(p.m_normalWorldOnB);  // from body1 towards body0
            ContactPoint onA{point, towardsA, p.getDistance(), c0, c1};
            ContactPoint onB{point, -towardsA, p.getDistance(), c1, c0};
            (swapped ? t.forB : t.forA).contacts.push_back(onA);
            (swapped ? t.forA : t.forB).contacts.push_back(onB);
        }
    }
    contacts_.Update(overlaps, touches);
}

}  // namespace mf
