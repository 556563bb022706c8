// The layer's own trigger overlap test against Bullet's pair test, over many placements of a
// volume near a letter-like compound: both must agree on every hit and on the child named.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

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
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper*, int,
                             int index1) override {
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

// A world, a body of five boxes and a ball, like a letter on the grid, and volumes of the three
// kinds the game uses: a wide box (water), a small box and a ball (gems).
class TriggerOverlapTest : public ::testing::Test {
protected:
    TriggerOverlapTest() {
        const btVector3 cells[] = {{0, 0, 0}, {0, 0.5f, 0}, {0, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
        for (const btVector3& c : cells) {
            parts_.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.25f, 0.25f)));
            parts_.back()->setMargin(0.04f);
            letter_.addChildShape(btTransform(btQuaternion::getIdentity(), c), parts_.back().get());
        }
        parts_.push_back(std::make_unique<btSphereShape>(0.3f));
        letter_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(1, 0.5f, 0)),
                              parts_.back().get());
        gem_.setMargin(0.04f);
        for (btCollisionObject& t : triggers_)
            t.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
        triggers_[0].setCollisionShape(&pool_);
        triggers_[1].setCollisionShape(&gem_);
        triggers_[2].setCollisionShape(&orb_);
    }

    // Both answers for the placements as they are now; false (with a test failure) when they
    // differ.
    bool Agrees(btCollisionObject& trigger, const char* what, int placement,
                int* expectedChild = nullptr) {
        PairTestResult expected(&body_);
        world_.contactPairTest(&trigger, &body_, expected);
        const TriggerOverlap got = TriggerOverlap::Test(world_, trigger, body_);
        if (expectedChild) *expectedChild = expected.hit ? expected.child : -1;
        EXPECT_EQ(got.hit, expected.hit) << what << " placement " << placement;
        if (got.hit != expected.hit) return false;
        if (expected.hit) {
            EXPECT_EQ(got.child, expected.child) << what << " placement " << placement;
        }
        return !expected.hit || got.child == expected.child;
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_{&dispatcher_, &broadphase_, &config_};
    std::vector<std::unique_ptr<btCollisionShape>> parts_;
    btCompoundShape letter_;
    btRigidBody body_{1, nullptr, &letter_};
    btBoxShape pool_{btVector3(3, 0.5f, 2)};
    btBoxShape gem_{btVector3(0.2f, 0.2f, 0.2f)};
    btSphereShape orb_{0.4f};
    btCollisionObject triggers_[3];
};

TEST_F(TriggerOverlapTest, AgreesWithBulletsPairTestOnEveryPlacement) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> near(-2.5f, 2.5f);
    int hits = 0, tested = 0, nonFirst = 0;
    for (btCollisionObject& trigger : triggers_) {
        for (int i = 0; i < 3000; ++i) {
            body_.setWorldTransform(btTransform(
                RandomTurn(random), btVector3(near(random), near(random), near(random))));
            const bool turned = i % 2 == 0;
            trigger.setWorldTransform(btTransform(
                turned ? RandomTurn(random) : btQuaternion::getIdentity(), btVector3(0, 0, 0)));
            int child = -1;
            ASSERT_TRUE(Agrees(trigger, "random", i, &child));
            if (child >= 0) ++hits;
            if (child > 0) ++nonFirst;
            ++tested;
        }
    }
    // The placements must reach both answers, and children other than the first.
    EXPECT_GT(hits, tested / 10);
    EXPECT_LT(hits, tested * 9 / 10);
    EXPECT_GT(nonFirst, 100);
}

// Where the answer changes: the body is moved out of each volume along a random line until Bullet's
// answer turns, and both tests are asked there and a little inside and outside it, near the
// origin and far from it. The ball and the boxes each meet every volume there (a ball in a ball,
// a ball in a box, a box in a ball).
TEST_F(TriggerOverlapTest, AgreesWithBulletsPairTestWhereTheSurfacesMeet) {
    std::mt19937 random(11);
    std::normal_distribution<float> normal;
    const float offsets[] = {-3e-3f, -3e-4f, -1e-4f, -1e-5f, 1e-5f, 1e-4f, 3e-4f, 3e-3f};
    const btVector3 bases[] = {{0, 0, 0}, {250, 3, -180}};
    int placements = 0, sphereChildHits = 0;
    for (btCollisionObject& trigger : triggers_) {
        for (int i = 0; i < 400; ++i) {
            const btVector3 line =
                btVector3(normal(random), normal(random), normal(random)).normalized();
            const btQuaternion bodyTurn = RandomTurn(random);
            const btVector3& base = bases[i % 4 / 2];
            trigger.setWorldTransform(
                btTransform(i % 2 ? RandomTurn(random) : btQuaternion::getIdentity(), base));
            auto placeAt = [&](float along) {
                body_.setWorldTransform(btTransform(bodyTurn, base + line * along));
            };
            auto bulletHits = [&](float along) {
                placeAt(along);
                PairTestResult expected(&body_);
                world_.contactPairTest(&trigger, &body_, expected);
                return expected.hit;
            };
            float in = 0, out = 8;
            if (!bulletHits(in) || bulletHits(out)) continue;
            for (int step = 0; step < 40; ++step) {
                const float mid = 0.5f * (in + out);
                (bulletHits(mid) ? in : out) = mid;
            }
            placeAt(in);
            int lastChild = -1;
            EXPECT_TRUE(Agrees(trigger, "on the surface", i, &lastChild));
            if (lastChild == 5) ++sphereChildHits;
            for (const float offset : offsets) {
                placeAt(in + offset * std::max(1.0f, in));
                ASSERT_TRUE(Agrees(trigger, "near the surface", i));
                ++placements;
            }
        }
    }
    EXPECT_GT(placements, 3 * 300 * 8);
    EXPECT_GT(sphereChildHits, 30);  // the ball is the last child to leave often enough
}

}  // namespace mf::test

namespace mf::test {

// Box pairs are only tested where the dispatcher lets the two objects collide: asleep both, or
// told to ignore each other, a box in a box volume is no overlap; the ball child still is.
TEST_F(TriggerOverlapTest, BoxPairsAreLeftOutWhereTheObjectsMayNotCollide) {
    btCollisionObject& gem = triggers_[1];
    struct Case {
        const char* what;
        btVector3 at;  // the gem's place, over a box child (0) or over the ball (5)
        int child;     // the expected answer, -1 for none
        bool asleep, ignored;
    };
    const Case cases[] = {
        {"awake", {0, 0, 0}, 0, false, false},
        {"both asleep", {0, 0, 0}, -1, true, false},
        {"ignored", {0, 0, 0}, -1, false, true},
        {"both asleep, ball", {1, 0.5f, 0}, 5, true, false},
    };
    for (const Case& c : cases) {
        body_.setWorldTransform(btTransform::getIdentity());
        gem.setWorldTransform(btTransform(btQuaternion::getIdentity(), c.at));
        body_.forceActivationState(c.asleep ? ISLAND_SLEEPING : ACTIVE_TAG);
        gem.forceActivationState(c.asleep ? ISLAND_SLEEPING : ACTIVE_TAG);
        body_.setIgnoreCollisionCheck(&gem, c.ignored);
        int child = -2;
        EXPECT_TRUE(Agrees(gem, c.what, 0, &child));
        EXPECT_EQ(child, c.child) << c.what;
        EXPECT_EQ(TriggerOverlap::Test(world_, gem, body_).hit, c.child >= 0) << c.what;
    }
}

}  // namespace mf::test
