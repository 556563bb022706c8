#include <gtest/gtest.h>

#include <cmath>

#include "RaceFixture.hpp"
#include "platform/physics/RigidBody.hpp"
#include "race/SpinAxisLock.hpp"

namespace race_test {

// The turn about x survives the lock for every angle, upside down included.
TEST(SpinAxisLockAngle, ReadsTheTurnAboutX) {
    for (float a : {-170.0f, -90.0f, -30.0f, 0.0f, 45.0f, 89.0f, 90.0f, 135.0f, 180.0f}) {
        SCOPED_TRACE(a);
        float got = SpinAxisLock::SpinAngle(mf::Quaternion::Euler({a, 0, 0}));
        float diff = std::remainder(got - a, 360.0f);
        EXPECT_NEAR(diff, 0, 0.01f);
    }
}

class SpinAxisLockTest : public RaceFixture {};

// A racer knocked about y and z is set back to a pure roll about x at the next step, keeping
// its spin about x and its speed.
TEST_F(SpinAxisLockTest, TippedRacerRollsOnAboutXOnly) {
    AddGameManager();
    AddLevelManager();
    AddPiece("Prefabs/Course/Slope-40", -10);
    AddRacers(0);
    StepSeconds(1);
    auto* body = playerObject->GetComponent<mf::RigidBody>();
    playerObject->transform().SetRotation(mf::Quaternion::Euler({30, 25, 40}));
    body->SetAngularVelocity({4, 3, -2});
    StepFrames(2);
    mf::Vector3 f = playerObject->transform().forward();
    mf::Vector3 w = body->angularVelocity();
    EXPECT_NEAR(f.x, 0, 1e-4f);
    EXPECT_NEAR(w.y, 0, 1e-4f);
    EXPECT_NEAR(w.z, 0, 1e-4f);
    EXPECT_GT(body->velocity().z, 0);
    StepSeconds(3);
    EXPECT_NEAR(playerObject->transform().right().x, 1, 1e-3f);
}

}  // namespace race_test
