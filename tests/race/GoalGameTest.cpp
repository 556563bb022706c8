// The goal games: cup payouts, the jump goal's variants, gate, camera and wall, the letter wall
// and the lane duplicator, on the real templates where the behaviour depends on them.
#include <gtest/gtest.h>

#include "RaceFixture.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "race/GoalAB.hpp"
#include "race/GoalGameCup.hpp"
#include "race/GoalGameWall.hpp"
#include "race/LineDuplicate.hpp"

namespace race_test {
namespace {

// Frames a little longer than the payout's 0.02 s wait, so that each wait takes one frame.
constexpr double STEP = 0.0201;

class GoalGameTest : public RaceFixture {
protected:
    // A cup of `gems` at z: its root and the trigger tagged "GoalGame" below it.
    mf::Collider* AddCup(int gems, float z = 0) {
        mf::SceneObject* root = scene().CreateObject("Cup");
        root->transform().SetPosition({0, -50, z});
        mf::SceneObject* t = scene().CreateObject("Trigger", root);
        t->SetTag("GoalGame");
        auto* box = t->AddComponent<mf::BoxCollider>();
        box->SetIsTrigger(true);
        t->AddComponent<GoalGameCup>()->gemAmount = gems;
        return box;
    }
    // A level manager, a counter that counts at once (it has no icon to fly) and the racers.
    void SetUpRace() {
        AddLevelManager();
        mf::SceneObject* counterObject = scene().CreateObject("GemCounter");
        counter = counterObject->AddComponent<GemGet>();
        AddRacers(0);
        StepFrames(1, STEP);
        haptics->ClearCalls();
    }
    int Haptics(mf::HapticType type) const {
        int n = 0;
        for (const auto& c : haptics->calls()) n += c.type == type;
        return n;
    }
    bool LevelEndReported() const { return log.ContainsSubstring("かかった時間は"); }

    GemGet* counter = nullptr;
    mf::LogCapture log;
};

struct PayoutCase {
    int gems;
    int packets;
};

class CupPayoutTest : public GoalGameTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(CupPayoutTest, ACupPaysWholePacketsOfFourOneEveryWaitAndEndsTheLevelAfterTheLastWait) {
    const PayoutCase c = GetParam();
    SetUpRace();
    mf::Ref<PlayerObj> racer = player;
    mf::Collider* cup = AddCup(c.gems);
    mf::Ref<mf::SceneObject> cupRoot = cup->gameObject().parent();
    player->OnTriggerEnter(*cup);
    // The first packet goes at once; each is followed by its 0.02 s wait.
    for (int sent = 1; sent <= c.packets; ++sent) {
        EXPECT_EQ(Haptics(mf::HapticType::LightImpact), sent);
        EXPECT_FALSE(LevelEndReported()) << "after packet " << sent;
        StepFrames(1, STEP);
    }
    EXPECT_TRUE(LevelEndReported());
    EXPECT_EQ(Haptics(mf::HapticType::LightImpact), c.packets);
    EXPECT_EQ(counter->countGem, 4 * c.packets);
    EXPECT_EQ(Haptics(mf::HapticType::Success), 2);  // the cup's, then the celebration's
    StepFrames(1, STEP);
    EXPECT_FALSE(cupRoot);
    EXPECT_FALSE(racer);  // finished: the racer's component went with the report
}

INSTANTIATE_TEST_SUITE_P(Amounts, CupPayoutTest,
                         ::testing::Values(PayoutCase{3, 0}, PayoutCase{4, 1}, PayoutCase{5, 1}, PayoutCase{7, 1},
                                           PayoutCase{10, 2}, PayoutCase{100, 25}, PayoutCase{0, 0},
                                           PayoutCase{-8, 0}),
                         [](const ::testing::TestParamInfo<PayoutCase>& info) {
                             int gems = info.param.gems;
                             return (gems < 0 ? "Minus" : "") + std::to_string(gems < 0 ? -gems : gems) + "Gems";
                         });

TEST_F(GoalGameTest, OnlyTheFirstCupPays) {
    SetUpRace();
    mf::Collider* first = AddCup(20);
    mf::Collider* second = AddCup(100, 10);
    player->OnTriggerEnter(*first);
    player->OnTriggerEnter(*second);
    player->OnTriggerEnter(*first);
    StepFrames(20, STEP);
    EXPECT_EQ(counter->countGem, 20);
    EXPECT_EQ(Haptics(mf::HapticType::Success), 2);
    EXPECT_NE(scene().Find("Cup"), nullptr);  // the second cup is still there
    size_t reports = 0;
    for (const auto& e : log.Entries()) reports += e.text.rfind("かかった時間は", 0) == 0;
    EXPECT_EQ(reports, 1u);
}

TEST_F(GoalGameTest, WithoutAGemCounterTheCupStillEndsTheLevel) {
    AddLevelManager();
    AddRacers(0);
    StepFrames(1, STEP);
    player->OnTriggerEnter(*AddCup(8));
    StepFrames(2, STEP);
    EXPECT_TRUE(LevelEndReported());
    EXPECT_TRUE(log.ContainsSubstring("no gem counter on screen"));
}

TEST_F(GoalGameTest, TheJumpGoalShowsItsVariantsAndAWinningJumpLandsInACup) {
    AddLevelManager();
    mf::SceneObject* counterObject = scene().CreateObject("GemCounter");
    counter = counterObject->AddComponent<GemGet>();
    AddPiece("Prefabs/Course/Slope-20", -6);
    AddPiece("Prefabs/Course/Slope-40", 14);
    mf::SceneObject* goalObject = AddPiece("Prefabs/Course/GoalJump", 54);
    GoalAB* goal = goalObject->GetComponent<GoalAB>();
    ASSERT_NE(goal, nullptr);
    goal->goalGame->SetActive(true);  // hidden on start whatever the template says
    AddRacers(0);
    mf::Ref<PlayerObj> racer = player;
    mf::Ref<EnemyObj> rival = enemy;
    StepFrames(1);
    EXPECT_TRUE(goal->noGem->activeSelf());
    EXPECT_TRUE(goal->onGem->activeSelf());
    EXPECT_FALSE(goal->goalGame->activeSelf());
    EXPECT_TRUE(goal->gate->activeSelf());

    // Roll to the ramp: the racer is launched and the gate opens at once.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 60 * 20; ++i, StepFrames(1))
            if (!goal->gate->activeSelf()) return true;
        return false;
    }());
    mf::Vector3 launch = playerObject->transform().position();
    StepFrames(1);
    EXPECT_FALSE(rival) << "the rival's component goes at the player's jump";
    EXPECT_TRUE(goal->goalcam->activeSelf()) << "live at once; the main camera eases over to it";
    StepSeconds(0.5);
    EXPECT_NEAR(player->alphabetMeshsPalent()->transform().localScale().x, 8, 0.01);
    EXPECT_FALSE(goal->safeWall->activeSelf());
    StepSeconds(0.55);
    EXPECT_TRUE(goal->goalcam->activeSelf());
    EXPECT_TRUE(goal->safeWall->activeSelf());
    EXPECT_GT(playerObject->transform().position().y, launch.y + 10);
    EXPECT_FALSE(LevelEndReported());

    // It comes down in the row of cups, which pays and ends the level.
    StepSeconds(5);
    EXPECT_TRUE(LevelEndReported());
    EXPECT_FALSE(racer);
    EXPECT_TRUE(log.ContainsSubstring("GoalGemGet: the cup of "));
    EXPECT_GT(counter->countGem, 0);
    EXPECT_EQ(counter->countGem % 4, 0);
}

// A winner launched over the finish line comes down behind it, between the line and the end
// wall: the finish reaches back to the wall, so that its level still ends (as won).
TEST_F(GoalGameTest, AWinnerThatComesDownBehindTheFinishLineStillFinishes) {
    for (const char* level : {"Prefabs/Levels/A/Level-05", "Prefabs/Levels/A/Level-06"}) {
        SCOPED_TRACE(level);
        scene().Clear();
        log.Clear();
        AddGameManager();
        ASSERT_NE(LoadLevel(level), nullptr);
        GoalAB* goal = scene().FindObjectOfType<GoalAB>();
        ASSERT_NE(goal, nullptr);
        StepFrames(2);
        // What a winning jump leaves: no rival to lose to; then the racer on the field by the wall.
        scene().Destroy(enemy);
        const mf::Vector3 wall = goal->transform().position() + mf::Vector3{0, -3, 76};
        Teleport(playerObject, wall);
        StepSeconds(3);
        EXPECT_TRUE(LevelEndReported());
        EXPECT_FALSE(gameManager->lose);
    }
}

TEST_F(GoalGameTest, TheLetterWallShowsTheCapitalOfItsWordAndIgnoresKeysItLacks) {
    mf::SceneObject* wallObject = AddPiece("Prefabs/Course/LetterWall", 0);
    auto* wall = wallObject->GetComponent<GoalGameWall>();
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->_alphabetList.size(), 26u);
    mf::Ref<mf::SceneObject> a = wall->currentAlphabet;
    wall->_wallWord = "k";
    StepFrames(1);
    ASSERT_TRUE(wall->currentAlphabet);
    EXPECT_EQ(wall->currentAlphabet->name(), "K");
    EXPECT_TRUE(wall->currentAlphabet->activeSelf());
    EXPECT_FALSE(a->activeSelf());
    wall->UpdateMesh("7");
    wall->UpdateMesh("");
    wall->UpdateMesh("kk");
    EXPECT_EQ(wall->currentAlphabet->name(), "K");
    // Breaking compares the key as it is.
    EXPECT_TRUE(wall->BrakeWall("K"));
    EXPECT_FALSE(wall->BrakeWall("k"));
}

TEST_F(GoalGameTest, TheLaneDuplicatorCopiesItsLaneOnceBesideItWithoutTheCourseGems) {
    ASSERT_NE(LoadLevel("Prefabs/Levels/A/Level-07"), nullptr);
    mf::SceneObject* lane = scene().Find("Lane");
    ASSERT_NE(lane, nullptr);
    mf::Vector3 at = lane->transform().position();
    StepFrames(3);
    EXPECT_EQ(scene().Find("GemParent"), nullptr);
    mf::SceneObject* copy = scene().Find(LineDuplicate::COPY_NAME);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), lane->parent());
    EXPECT_EQ(copy->transform().position(), at + mf::Vector3(25, 0, 0));
    EXPECT_EQ(copy->GetComponent<LineDuplicate>(), nullptr);
    EXPECT_NE(copy->GetComponentInChildren<GoalAB>(), nullptr);
    size_t lanes = 0;
    for (const auto& child : lane->parent()->children()) lanes += child->name() == LineDuplicate::COPY_NAME;
    EXPECT_EQ(lanes, 1u);
}

}  // namespace
}  // namespace race_test
