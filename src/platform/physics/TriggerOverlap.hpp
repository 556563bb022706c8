#pragma once
// Whether a trigger volume and a body overlap as they are placed now, and the first child of
// the body's compound (by index) that does. Internal to the physics layer.
//
// The answer is the one Bullet's pair test gives (btCollisionWorld::contactPairTest, counting
// the points found with no gap between the surfaces, the lowest child index among them): the
// children are culled exactly as Bullet's compound algorithm culls them (its bounding-box tree
// in the compound's frame, then each child's box in the world) and each remaining child meets
// the volume through the same collision algorithm. It differs in what it spends: it stops at
// the first child that overlaps, and it makes no compound algorithm, only the one child
// algorithm at a time that it needs. A sphere meeting a sphere or a box needs none: the answer
// of those algorithms has a closed form (the spheres' own compare; the distance of the sphere's
// centre from the box's core against the two margins) and is worked out directly, save for a
// sphere and a box within a rounding error of touching, which still go through the algorithm.
// Two boxes go through the box detector that their algorithm runs, called directly.
#include <btBulletCollisionCommon.h>

namespace mf {

struct TriggerOverlap {
    bool hit = false;
    int child = 0;  // the first overlapping child of the compound, when there is a hit

    // `body` must have a compound shape.
    static TriggerOverlap Test(btCollisionWorld& world, const btCollisionObject& trigger,
                               const btCollisionObject& body);
};

}  // namespace mf
