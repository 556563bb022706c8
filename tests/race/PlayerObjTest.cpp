#include <gtest/gtest.h>

#include "RaceFixture.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/ConstantForce.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/tween/Tweens.hpp"

namespace race_test {

// The racer in a pool of still water: the real racer set on the real pool piece.
class PlayerObjPoolTest : public RaceFixture {
protected:
    void SetUp() override {
        AddGameManager();
        AddLevelManager();
        AddPiece("Prefabs/Course/Pool-40", -20);  // water from z -20 to 20
        AddRacers(-10);
        body = playerObject->GetComponent<mf::RigidBody>();
        splash = playerObject->transform().Find("Splash")->gameObject().GetComponent<mf::ParticleSystem>();
        startDrag = body->drag();
    }
    mf::RigidBody* body = nullptr;
    mf::ParticleSystem* splash = nullptr;
    float startDrag = 0;
};

TEST_F(PlayerObjPoolTest, SkinShowsAWithItsWaterFlagsAndADrag3InWater) {
    ASSERT_TRUE(player->currentAlphabet);
    EXPECT_EQ(player->currentAlphabet->name(), "A");
    EXPECT_TRUE(player->currentAlphabet->activeSelf());
    EXPECT_EQ(player->alphabetList().size(), 26u);
    EXPECT_TRUE(player->isAffectedWaterDrag());
    EXPECT_FALSE(player->isAffectedStrongWaterDrag());
    StepFrames(3);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FLOAT_EQ(player->inWaterBeforeDrag(), startDrag);
    EXPECT_FLOAT_EQ(body->drag(), PlayerObj::IN_WATER_DRAG);
    EXPECT_TRUE(splash->isPlaying());
}

// A second skin replaces the first; a skin number without a template shows skin 0.
TEST_F(PlayerObjPoolTest, SkinChangeReplacesTheSkinAndFallsBackToSkinZero) {
    mf::SceneObject* body = player->alphabetMeshsPalent();
    player->SkinChange(2);
    StepFrames(1);
    ASSERT_EQ(body->children().size(), 1u);
    EXPECT_EQ(body->children()[0]->name(), "Skin-2");
    EXPECT_EQ(player->currentAlphabet->parent()->name(), "Skin-2");

    mf::LogCapture log;
    player->SkinChange(99);
    StepFrames(1);
    EXPECT_TRUE(log.ContainsSubstring("Prefabs/Skins/Skin-99"));
    ASSERT_EQ(body->children().size(), 1u);
    EXPECT_EQ(body->children()[0]->name(), "Skin-0");
    EXPECT_EQ(player->alphabetList().size(), 26u);
    EXPECT_EQ(player->currentAlphabet->name(), "A");
}

// "o" selects "O" (drag 6 from the next step inside), "T" brings back the start drag, and
// leaving the pool logs its line, restores the start drag and stops the splash.
TEST_F(PlayerObjPoolTest, LetterDecidesTheDragAndLeavingWaterRestoresIt) {
    StepFrames(3);
    player->UpdateMesh("o");
    EXPECT_EQ(player->currentAlphabet->name(), "O");
    EXPECT_TRUE(player->isAffectedStrongWaterDrag());
    StepFrames(2);
    EXPECT_FLOAT_EQ(body->drag(), PlayerObj::IN_STRONG_WATER_DRAG);

    player->UpdateMesh("T");
    StepFrames(2);
    EXPECT_FLOAT_EQ(body->drag(), startDrag);

    player->UpdateMesh("O");
    StepFrames(2);
    ASSERT_FLOAT_EQ(body->drag(), PlayerObj::IN_STRONG_WATER_DRAG);
    mf::LogCapture log;
    Teleport(playerObject, {-2.5f, 1.2f, 60});
    StepFrames(2);
    EXPECT_TRUE(log.Contains(mf::LogLevel::Info, "水から出た"));
    EXPECT_FLOAT_EQ(body->drag(), startDrag);
    EXPECT_FALSE(splash->isPlaying());
}

// A letter the skin lacks changes nothing and gives no feedback; the shown letter tapped again
// replays the whole feedback.
TEST_F(PlayerObjPoolTest, MissingLetterIsIgnoredAndTheShownLetterReplays) {
    StepFrames(3);
    auto* swap = playerObject->transform().Find("SwapBurst")->gameObject().GetComponent<mf::ParticleSystem>();
    player->UpdateMesh("O");
    const int plays = swap->playCount();
    const int impacts = haptics->Count(mf::HapticType::MediumImpact);
    StepFrames(30);  // the punch is over
    ASSERT_FLOAT_EQ(playerObject->transform().localScale().x, 1);

    // A skin without "Q": take it out of the loaded skin's letters by its name.
    player->alphabetList()[16]->SetName("Q-missing");
    const int impactsBefore = haptics->Count(mf::HapticType::MediumImpact);
    player->UpdateMesh("q");
    EXPECT_EQ(player->currentAlphabet->name(), "O");
    EXPECT_TRUE(player->isAffectedStrongWaterDrag());
    EXPECT_EQ(swap->playCount(), plays);
    EXPECT_EQ(haptics->Count(mf::HapticType::MediumImpact), impactsBefore);
    StepFrames(2);
    EXPECT_FLOAT_EQ(playerObject->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(body->drag(), PlayerObj::IN_STRONG_WATER_DRAG);

    player->UpdateMesh("O");
    EXPECT_EQ(swap->playCount(), plays + 1);
    EXPECT_GE(haptics->Count(mf::HapticType::MediumImpact), impacts + 1);
    StepFrames(3);
    EXPECT_GT(playerObject->transform().localScale().x, 1);
}

// The racer at the goal: arrivals in both orders at a plain goal, on a flat floor.
class PlayerObjGoalTest : public RaceFixture {
protected:
    void SetUp() override {
        AddGameManager();
        AddLevelManager();
        AddPiece("Prefabs/Course/Slope-40", -10);
        goal = AddPiece("Prefabs/Course/Goal", 25);
        AddRacers(0);
        StepFrames(2);
        force = playerObject->GetComponent<mf::ConstantForce>();
        burst1 = scene().Find("PlayerSet/GoalBurst1")->GetComponent<mf::ParticleSystem>();
    }
    int Reports(const mf::LogCapture& log) const {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.find("かかった時間は") != std::string::npos;
        return n;
    }
    mf::SceneObject* goal = nullptr;
    mf::ConstantForce* force = nullptr;
    mf::ParticleSystem* burst1 = nullptr;
};

TEST_F(PlayerObjGoalTest, RivalFirstThenPlayerGivesOneLostReport) {
    mf::LogCapture log;
    mf::Ref<EnemyObj> rival = enemy;
    Teleport(enemyObject, {2.5f, 1, 25});
    StepFrames(3);
    EXPECT_TRUE(gameManager->lose);
    EXPECT_FALSE(rival);  // its component went with its arrival
    EXPECT_EQ(Reports(log), 0);

    mf::Ref<PlayerObj> racer = player;
    const int successes = haptics->Count(mf::HapticType::Success);
    Teleport(playerObject, {-2.5f, 1.2f, 25});
    StepFrames(3);
    EXPECT_FALSE(racer);
    EXPECT_EQ(Reports(log), 1);
    EXPECT_TRUE(gameManager->lose);
    EXPECT_EQ(burst1->playCount(), 0);  // no celebration for a lost race
    EXPECT_EQ(haptics->Count(mf::HapticType::Success), successes);
    EXPECT_EQ(force->torque(), (mf::Vector3{0, 0, 0}));
    EXPECT_TRUE(playerObject->GetComponent<mf::RigidBody>()->useGravity());

    StepFrames(30);  // the racer rolls on through the goal: nothing more is reported
    EXPECT_EQ(Reports(log), 1);
}

TEST_F(PlayerObjGoalTest, PlayerFirstCelebratesAndTheLateRivalChangesNothing) {
    mf::LogCapture log;
    mf::Ref<EnemyObj> rival = enemy;
    Teleport(playerObject, {-2.5f, 1.2f, 25});
    StepFrames(3);
    EXPECT_EQ(Reports(log), 1);
    EXPECT_FALSE(gameManager->lose);
    EXPECT_EQ(burst1->playCount(), 1);
    EXPECT_EQ(haptics->Count(mf::HapticType::Success), 1);
    EXPECT_FALSE(rival);

    Teleport(enemyObject, {2.5f, 1, 25});
    StepFrames(3);
    EXPECT_FALSE(gameManager->lose);
    EXPECT_EQ(Reports(log), 1);
}

// Gems: picked up and counted when a counter is on screen, only removed when it is hidden.
class PlayerObjGemTest : public RaceFixture {
protected:
    void SetUp() override {
        AddGameManager();
        AddLevelManager();
        AddPiece("Prefabs/Course/Slope-40", -10);
        mf::SceneObject* counterObject = scene().CreateObject("GemCounter");
        counter = counterObject->AddComponent<GemGet>();
        counter->_time = 0.1f;
        mf::SceneObject* icon = scene().CreateObject("GemIcon", counterObject);
        icon->SetActive(false);
        counter->_gemImage = icon;
        gemParent = scene().CreateObject("GemParent");
        for (float z : {4.0f, 8.0f, 12.0f})
            gems.emplace_back(mf::Instantiate(engine, "Prefabs/Course/Gem", gemParent, mf::Placement{{-2.5f, 1, z}, {}}));
        AddRacers(0);
    }
    GemGet* counter = nullptr;
    mf::SceneObject* gemParent = nullptr;
    std::vector<mf::Ref<mf::SceneObject>> gems;
};

TEST_F(PlayerObjGemTest, GemsOnTheWayAreTakenAndCounted) {
    for (int i = 0; i < 3; ++i) {
        Teleport(playerObject, gems[i]->transform().position());
        StepFrames(3);
        EXPECT_FALSE(gems[i]) << i;
    }
    StepSeconds(1);
    EXPECT_EQ(counter->countGem, 3);
    EXPECT_EQ(haptics->Count(mf::HapticType::LightImpact), 3);
}

TEST_F(PlayerObjGemTest, HiddenCounterCountsNothingAndTheRaceGoesOn) {
    counter->gameObject().SetActive(false);
    mf::Ref<PlayerObj> racer = player;
    Teleport(playerObject, gems[0]->transform().position());
    StepFrames(3);
    EXPECT_FALSE(gems[0]);
    StepSeconds(1);
    EXPECT_EQ(counter->countGem, 0);
    EXPECT_TRUE(racer);
    EXPECT_GT(playerObject->GetComponent<mf::RigidBody>()->velocity().z, 0);
}

}  // namespace race_test
