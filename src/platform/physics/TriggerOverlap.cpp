#include "platform/physics/TriggerOverlap.hpp"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <climits>

namespace mf {

namespace {

// Collects the points of one child's test as the pair test's result does: a point with no gap
// is a hit, and the child it names is the index given to the body's side.
struct OverlapResult : btManifoldResult {
    OverlapResult(const btCollisionObjectWrapper* trigger, const btCollisionObjectWrapper* body)
        : btManifoldResult(trigger, body), body(body->getCollisionObject()) {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth > 0) return;
        hit = true;
        const int index = m_body0Wrap->getCollisionObject() == body ? m_index0 : m_index1;
        child = std::min(child, std::max(index, 0));
    }
    const btCollisionObject* body;
    bool hit = false;
    int child = INT_MAX;
};

enum class Meeting { Apart, Overlap, Unknown };

// The half width of the band around a sphere and box's boundary that the general algorithm
// decides, near the origin, and how it widens with the distance from the origin (of the sphere's
// centre or the box's, whichever is farther). The general algorithm's answer already matches the
// closed form's a tenth of the band away.
constexpr btScalar BOUNDARY_BAND = 1e-4f;
constexpr btScalar BAND_PER_UNIT = 1e-2f;

// A sphere pair's own algorithm reports a contact unless the centres lie farther apart than the
// two radii: the same compare, on the same numbers.
Meeting SpheresMeet(const btSphereShape& a, const btVector3& atA, const btSphereShape& b,
                    const btVector3& atB) {
    const btScalar apart = (atA - atB).length();
    return apart > a.getRadius() + b.getRadius() ? Meeting::Apart : Meeting::Overlap;
}

btScalar FarthestAxis(const btVector3& v) {
    return btMax(btFabs(v.x()), btMax(btFabs(v.y()), btFabs(v.z())));
}

// A sphere and a box meet through the general convex algorithm, whose distance is that between
// the shapes' cores less both margins: the box's core is its half extents without its margin,
// the sphere's core its centre, and the sphere's margin its radius. The core distance of a point
// and a box is the point's distance from its clamp into the box. That algorithm iterates in
// world space and rounds otherwise, so its answer can differ from this one where the surfaces
// are within a rounding error of touching: inside a band around the boundary, wider than its
// error at any distance from the origin, the answer is left to it.
Meeting SphereMeetsBox(const btSphereShape& sphere, const btVector3& centre, const btBoxShape& box,
                       const btTransform& boxPlace) {
    const btVector3 local = boxPlace.invXform(centre);
    const btVector3& core = box.getHalfExtentsWithoutMargin();
    const btVector3 nearest(btMax(-core.x(), btMin(local.x(), core.x())),
                            btMax(-core.y(), btMin(local.y(), core.y())),
                            btMax(-core.z(), btMin(local.z(), core.z())));
    const btScalar gap = (local - nearest).length() - (sphere.getMargin() + box.getMargin());
    const btScalar reach = btMax(FarthestAxis(centre), FarthestAxis(boxPlace.getOrigin()));
    const btScalar band = BOUNDARY_BAND * (1 + reach * BAND_PER_UNIT);
    if (!(btFabs(gap) > band)) return Meeting::Unknown;
    return gap < 0 ? Meeting::Overlap : Meeting::Apart;
}

// The answer for the pairs that have one in closed form; Unknown for the others.
Meeting MeetInClosedForm(const btCollisionShape& a, const btTransform& placeA,
                         const btCollisionShape& b, const btTransform& placeB) {
    const int kindA = a.getShapeType();
    const int kindB = b.getShapeType();
    if (kindA == SPHERE_SHAPE_PROXYTYPE && kindB == SPHERE_SHAPE_PROXYTYPE)
        return SpheresMeet(static_cast<const btSphereShape&>(a), placeA.getOrigin(),
                           static_cast<const btSphereShape&>(b), placeB.getOrigin());
    if (kindA == SPHERE_SHAPE_PROXYTYPE && kindB == BOX_SHAPE_PROXYTYPE)
        return SphereMeetsBox(static_cast<const btSphereShape&>(a), placeA.getOrigin(),
                              static_cast<const btBoxShape&>(b), placeB);
    if (kindA == BOX_SHAPE_PROXYTYPE && kindB == SPHERE_SHAPE_PROXYTYPE)
        return SphereMeetsBox(static_cast<const btSphereShape&>(b), placeB.getOrigin(),
                              static_cast<const btBoxShape&>(a), placeA);
    return Meeting::Unknown;
}

// Two boxes meet through the box pair algorithm, which does no more than run the box detector on
// the two placements, and only when the dispatcher lets the two objects collide (it has no
// manifold to report into otherwise). Running the detector here gives the same points without
// making the algorithm and its manifold and freeing them again.
void BoxesMeet(btDispatcher& dispatcher, const btDispatcherInfo& info,
               const btCollisionObjectWrapper& child, const btCollisionObjectWrapper& trigger,
               OverlapResult& result) {
    if (!dispatcher.needsCollision(child.getCollisionObject(), trigger.getCollisionObject()))
        return;
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
    input.m_transformA = child.getWorldTransform();
    input.m_transformB = trigger.getWorldTransform();
    btBoxBoxDetector detector(static_cast<const btBoxShape*>(child.getCollisionShape()),
                              static_cast<const btBoxShape*>(trigger.getCollisionShape()));
    detector.getClosestPoints(input, result, info.m_debugDraw);
}

}  // namespace

TriggerOverlap TriggerOverlap::Test(btCollisionWorld& world, const btCollisionObject& trigger,
                                    const btCollisionObject& body) {
    const auto& compound = static_cast<const btCompoundShape&>(*body.getCollisionShape());
    const btCollisionShape& volume = *trigger.getCollisionShape();
    const btTransform& bodyPlace = body.getWorldTransform();
    btDispatcher& dispatcher = *world.getDispatcher();
    btCollisionObjectWrapper triggerWrap(nullptr, &volume, &trigger, trigger.getWorldTransform(),
                                         -1, -1);
    btCollisionObjectWrapper bodyWrap(nullptr, &compound, &body, bodyPlace, -1, -1);

    // The volume's box in the compound's frame, against the tree of the children's boxes.
    const btDbvt* tree = compound.getDynamicAabbTree();
    btVector3 localMin, localMax;
    volume.getAabb(bodyPlace.inverse() * trigger.getWorldTransform(), localMin, localMax);
    const btDbvtVolume local = btDbvtVolume::FromMM(localMin, localMax);
    btVector3 volumeMin, volumeMax;
    volume.getAabb(trigger.getWorldTransform(), volumeMin, volumeMax);

    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape* shape = compound.getChildShape(i);
        if (tree) {
            const btDbvtNode* leaf =
                const_cast<btCompoundShape&>(compound).getChildList()[i].m_node;
            if (!leaf || !Intersect(leaf->volume, local)) continue;
        }
        if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(&volume, shape))
            continue;
        const btTransform& childPlace = compound.getChildTransform(i);
        const btTransform childWorld = bodyPlace * childPlace;
        btVector3 childMin, childMax;
        shape->getAabb(childWorld, childMin, childMax);
        if (!TestAabbAgainstAabb2(childMin, childMax, volumeMin, volumeMax)) continue;

        const Meeting meeting =
            MeetInClosedForm(*shape, childWorld, volume, trigger.getWorldTransform());
        if (meeting == Meeting::Overlap) return {true, i};
        if (meeting == Meeting::Apart) continue;

        btCollisionObjectWrapper childWrap(&bodyWrap, shape, &body, childWorld, childPlace, -1, i);
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE && volume.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            OverlapResult result(&triggerWrap, &bodyWrap);
            result.setBody1Wrap(&childWrap);
            result.setShapeIdentifiersB(-1, i);
            BoxesMeet(dispatcher, world.getDispatchInfo(), childWrap, triggerWrap, result);
            if (result.hit) return {true, result.child};
            continue;
        }
        btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(
            &childWrap, &triggerWrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!algorithm) continue;
        OverlapResult result(&triggerWrap, &bodyWrap);
        result.setBody1Wrap(&childWrap);
        result.setShapeIdentifiersB(-1, i);
        algorithm->processCollision(&childWrap, &triggerWrap, world.getDispatchInfo(), &result);
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
        if (result.hit) return {true, result.child};
    }
    return {};
}

}  // namespace mf
