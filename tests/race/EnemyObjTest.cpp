#include <gtest/gtest.h>

#include "RaceFixture.hpp"
#include "platform/physics/ConstantForce.hpp"
#include "platform/physics/RigidBody.hpp"

namespace race_test {

class EnemyObjTest : public RaceFixture {
protected:
    void SetUp() override {
        AddGameManager();
        AddLevelManager();
        AddPiece("Prefabs/Course/Slope-40", -20);
        AddPiece("Prefabs/Course/Slope-40", 20);
        AddRacers(0);
        force = enemyObject->GetComponent<mf::ConstantForce>();
        body = enemyObject->GetComponent<mf::RigidBody>();
    }
    // Puts the rival so that the player leads by d.
    void SetLead(float d) {
        mf::Vector3 p = enemyObject->transform().position();
        p.z = playerObject->transform().position().z - d;
        Teleport(enemyObject, p);
    }
    float ForwardForce() const { return force->force().z; }
    mf::ConstantForce* force = nullptr;
    mf::RigidBody* body = nullptr;
};

TEST_F(EnemyObjTest, SpeedTableAndTheFallingBehindOffer) {
    struct Case {
        float d;
        float speed;
        bool offered;  // the offer has been made by the end of this step
    };
    const Case cases[] = {
        {29.9f, 7, false}, {30, 20, false}, {45, 20, false}, {-19.9f, 7, false},
        {-20, 3, true},    {-25, 3, true},  {0, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        SetLead(c.d);
        enemy->SpeedChange();
        EXPECT_FLOAT_EQ(ForwardForce(), c.speed);
        EXPECT_FLOAT_EQ(force->force().y, EnemyObj::DOWNWARD_PULL);
        EXPECT_EQ(enemy->adCalled(), c.offered);
    }
}

// The offer keeps its own threshold when a level moves the slow-down distance.
TEST_F(EnemyObjTest, OfferIgnoresAMovedAdvantageousDistance) {
    enemy->advantageousDistance = -10;
    SetLead(-15);
    enemy->SpeedChange();
    EXPECT_FLOAT_EQ(ForwardForce(), enemy->lowSpeed);
    EXPECT_FALSE(enemy->adCalled());
}

TEST_F(EnemyObjTest, FirstChoiceComesWithoutDelayThenOncePerSecond) {
    SetLead(-25);
    StepFrames(1);  // the racers start in this frame
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(force->enabled());
    EXPECT_FLOAT_EQ(ForwardForce(), 3);
    EXPECT_TRUE(enemy->adCalled());

    SetLead(40);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(ForwardForce(), 3);
    StepSeconds(0.55);
    EXPECT_FLOAT_EQ(ForwardForce(), 20);
}

// A frame of one fixed step: the racers' first frame holds a physics step, which runs before the
// scheduled first choice of the speed, and already pushes with the level's speed.
TEST_F(EnemyObjTest, TheFirstPhysicsStepPushesWithTheLevelsSpeed) {
    enemy->nomalSpeed = 14;
    const float dt = engine.time().fixedDeltaTime;
    StepFrames(1, dt);
    EXPECT_FLOAT_EQ(ForwardForce(), 14);
    // Mass 1: the step (the level runs physics 1.5 times as fast) adds about force x step time,
    // less what drag and the slope take; a template's stray 7 would give half of it.
    const float step = dt * LevelManager::DEFAULT_PHYSICS_SIMULATE_SPEED;
    EXPECT_NEAR(body->velocity().z, 14 * step, 0.25f * 14 * step);
}

TEST_F(EnemyObjTest, WaterSlowsTheRivalUntilItLeaves) {
    AddPiece("Prefabs/Course/Pool-20", 50);
    StepFrames(2);
    const float dry = enemy->inWaterBeforeDrag();
    Teleport(enemyObject, {2.5f, 1, 60});
    StepFrames(2);
    EXPECT_FLOAT_EQ(body->drag(), EnemyObj::IN_WATER_DRAG);
    Teleport(enemyObject, {2.5f, 1, 10});
    StepFrames(2);
    EXPECT_FLOAT_EQ(body->drag(), dry);
}

TEST_F(EnemyObjTest, RivalTakesAGemAwayAndCountsNothing) {
    mf::SceneObject* counterObject = scene().CreateObject("GemCounter");
    auto* counter = counterObject->AddComponent<GemGet>();
    mf::Ref<mf::SceneObject> gem = AddPiece("Prefabs/Course/Gem", 10, 2.5f);
    StepFrames(1);
    Teleport(enemyObject, {2.5f, 1, 10});
    StepFrames(3);
    EXPECT_FALSE(gem);
    StepSeconds(1);
    EXPECT_EQ(counter->countGem, 0);
}

// The freeze routine runs on another component and outlives the rival's: the level going away
// half-way through leaves it nothing to touch.
class Runner : public mf::Component {};

TEST_F(EnemyObjTest, FreezeStopsTheRivalForFifteenSeconds) {
    StepFrames(1);
    Runner* runner = scene().CreateObject("Runner")->AddComponent<Runner>();
    mf::SceneObject* ice = enemyObject->transform().Find("Ice") ? &enemyObject->transform().Find("Ice")->gameObject() : nullptr;
    ASSERT_NE(ice, nullptr);
    runner->StartRoutine(enemy->Frozen());
    EXPECT_TRUE(ice->activeSelf());
    EXPECT_FALSE(force->enabled());
    EXPECT_TRUE(body->useGravity());
    StepSeconds(14.9);
    EXPECT_TRUE(ice->activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(ice->activeSelf());
    EXPECT_TRUE(force->enabled());
    EXPECT_FALSE(body->useGravity());
}

TEST_F(EnemyObjTest, FreezeOutlivesTheLevel) {
    StepFrames(1);
    Runner* runner = scene().CreateObject("Runner")->AddComponent<Runner>();
    runner->StartRoutine(enemy->Frozen());
    StepSeconds(5);
    scene().Destroy(scene().Find("PlayerSet"));
    StepSeconds(11);
    EXPECT_EQ(scene().Find("PlayerSet"), nullptr);
    EXPECT_NE(scene().Find("Runner"), nullptr);
}

}  // namespace race_test
