#include "platform/physics/TriggerOverlap.hpp"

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

}  // namespace

TriggerOverlap TriggerOverlap::Test(btCollisionWorld& world, const btCollisionObject& trigger,
                                    const btCollisionObject& body) {
    const auto& compound = static_cast<const btCompoundShape&>(*body.getCollisionShape());
    const btCollisionShape& volume = *trigger.getCollisionShape();
    const btTransform& bodyPlace = body.getWorldTransform();
    btDispatcher& dispatcher = *world.getDispatcher();
    btCollisionObjectWrapper triggerWrap(nullptr, &volume, &trigger, trigger.getWorldTransform(), -1, -1);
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
            const btDbvtNode* leaf = const_cast<btCompoundShape&>(compound).getChildList()[i].m_node;
            if (!leaf || !Intersect(leaf->volume, local)) continue;
        }
        if (gCompoundChildShapePairCallback && !gCompoundChildShapePairCallback(&volume, shape)) continue;
        const btTransform& childPlace = compound.getChildTransform(i);
        const btTransform childWorld = bodyPlace * childPlace;
        btVector3 childMin, childMax;
        shape->getAabb(childWorld, childMin, childMax);
        if (!TestAabbAgainstAabb2(childMin, childMax, volumeMin, volumeMax)) continue;

        btCollisionObjectWrapper childWrap(&bodyWrap, shape, &body, childWorld, childPlace, -1, i);
        btCollisionAlgorithm* algorithm =
            dispatcher.findAlgorithm(&childWrap, &triggerWrap, nullptr, BT_CONTACT_POINT_ALGORITHMS);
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
