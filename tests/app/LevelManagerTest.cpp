// Physics pacing and the level's end: the manual step at 1.5 times game time, the race time on
// unscaled time, and the reports to the level flow.
#include <gtest/gtest.h>

#include "app/GameFixture.hpp"
#include "platform/physics/RigidBody.hpp"

namespace mf::test {
namespace {

class LevelPacingTest : public EngineFixture {
protected:
    LevelPacingTest() {
        physics = &engine.AddModule<Physics>();
        physics->SetGravity({0, -10, 0});
        manager = scene().CreateObject("LevelManager")->AddComponent<LevelManager>();
        body = scene().CreateObject("Body")->AddComponent<RigidBody>();
    }
    ~LevelPacingTest() override { scene().Clear(); }

    Physics* physics;
    LevelManager* manager;
    RigidBody* body;
};

TEST_F(LevelPacingTest, EachPhysicsCallInStepsTheWorldBySpeedTimesTheFixedStep) {
    for (float speed : {1.5f, 1.0f}) {
        manager->_physicsSimulateSpeed = speed;
        body->SetVelocity({0, 0, 0});
        long long steps = physics->stepCount();
        StepFrames(30);  // half a second of game time: 25 physics call-ins of 0.02 s
        long long taken = physics->stepCount() - steps;
        EXPECT_EQ(taken, 25);
        // Under gravity alone the speed gained tells the length of the steps.
        EXPECT_NEAR(body->velocity().y, -10.0f * 0.02f * speed * static_cast<float>(taken), 1e-3f) << speed;
    }
}

TEST_F(LevelPacingTest, AtTimeScaleZeroTheWorldStandsStillWhileTheRaceTimeRuns) {
    StepFrames(2);
    engine.time().timeScale = 0;
    long long steps = physics->stepCount();
    Vector3 at = body->transform().position();
    float before = manager->endTime;
    StepSeconds(2);
    EXPECT_EQ(physics->stepCount(), steps);
    EXPECT_EQ(body->transform().position(), at);
    EXPECT_NEAR(manager->endTime - before, 2.0f, 1e-3f);
}

class LevelEndTest : public GameFixture {};

TEST_F(LevelEndTest, AnEarlyReportIsAWonLevelWithTheRaceTimeLogged) {
    BootToLevel();
    StepSeconds(0.5);
    LogCapture log;
    LevelManager* lm = levelManager();
    ASSERT_NE(lm, nullptr);
    EXPECT_EQ(lm->gameManager(), gm);
    lm->ShowLevelComplete();
    EXPECT_LT(lm->endTime, 1.0f);
    EXPECT_TRUE(log.ContainsSubstring("かかった時間は0.5"));
    EXPECT_TRUE(completePanel->activeSelf());
}

TEST_F(LevelEndTest, LosingHidesTheRewardButtonsAndTheLevelEndsOnlyAtTheReport) {
    BootToLevel();
    frozen->gameObject().SetActive(true);
    superSpin->gameObject().SetActive(true);
    levelManager()->LevelLose();
    EXPECT_TRUE(gm->lose);
    EXPECT_FALSE(frozen->gameObject().activeSelf());
    EXPECT_FALSE(superSpin->gameObject().activeSelf());
    StepSeconds(5);
    EXPECT_FALSE(failedPanel->activeSelf());
    EXPECT_EQ(gm->level(), 0);
    levelManager()->ShowLevelComplete();
    EXPECT_TRUE(failedPanel->activeSelf());
}

}  // namespace
}  // namespace mf::test
