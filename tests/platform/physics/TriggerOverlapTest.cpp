// The layer's own trigger overlap test against Bullet's pair test, over many placements of a
// volume near a letter-like compound: both must agree on every hit and on the child named.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/TriggerOverlap.hpp"

namespace mf::test {

namespace {

// Bullet's own answer: a point with no gap, and the lowest child index among those points.
struct PairTestResult : btCollisionWorld::ContactResultCallback {
    explicit PairTestResult(const btCollisionObject* body) : body(body) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        hit = true;
        const int index = w0->getCollisionObject() == body ? index0 : index1;
        child = std::min(child, std::max(index, 0));
        return 0;
    }
    const btCollisionObject* body;
    bool hit = false;
    int child = INT_MAX;
};

btQuaternion RandomTurn(std::mt19937& random) {
    std::normal_distribution<float> n;
    btQuaternion q(n(random), n(random), n(random), n(random));
    return q.normalized();
}

}  // namespace

TEST(TriggerOverlapTest, AgreesWithBulletsPairTestOnEveryPlacement) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);

    // A body of five boxes and a ball, like a letter on the grid, and volumes of three kinds.
    std::vector<std::unique_ptr<btCollisionShape>> parts;
    btCompoundShape letter;
    const btVector3 cells[] = {{0, 0, 0}, {0, 0.5f, 0}, {0, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
    for (const btVector3& c : cells) {
        parts.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)));
        parts.back()->setMargin(0.04f);
        letter.addChildShape(btTransform(btQuaternion::getIdentity(), c), parts.back().get());
    }
    parts.push_back(std::make_unique<btSphereShape>(0.3f));
    letter.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(1, 0.5f, 0)), parts.back().get());
    btRigidBody body(1, nullptr, &letter);

    btBoxShape pool(btVector3(3, 0.5f, 2));
    btBoxShape gem(btVector3(0.2f, 0.2f, 0.2f));
    btSphereShape orb(0.4f);
    const btCollisionShape* volumes[] = {&pool, &gem, &orb};

    std::mt19937 random(7);
    std::uniform_real_distribution<float> near(-2.5f, 2.5f);
    int hits = 0, tested = 0, nonFirst = 0;
    for (const btCollisionShape* shape : volumes) {
        btCollisionObject trigger;
        trigger.setCollisionShape(const_cast<btCollisionShape*>(shape));
        trigger.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        for (int i = 0; i < 3000; ++i) {
            body.setWorldTransform(btTransform(RandomTurn(random), btVector3(near(random), near(random), near(random))));
            const bool turned = i % 2 == 0;
            trigger.setWorldTransform(
                btTransform(turned ? RandomTurn(random) : btQuaternion::getIdentity(), btVector3(0, 0, 0)));
            PairTestResult expected(&body);
            world.contactPairTest(&trigger, &body, expected);
            const TriggerOverlap got = TriggerOverlap::Test(world, trigger, body);
            ASSERT_EQ(got.hit, expected.hit) << "placement " << i;
            if (expected.hit) {
                ASSERT_EQ(got.child, expected.child) << "placement " << i;
                ++hits;
                if (expected.child > 0) ++nonFirst;
            }
            ++tested;
        }
    }
    // The placements must reach both answers, and children other than the first.
    EXPECT_GT(hits, tested / 10);
    EXPECT_LT(hits, tested * 9 / 10);
    EXPECT_GT(nonFirst, 100);
}

}  // namespace mf::test
