// What a race reports goes to the outcomes its racer set was handed, from the player's racer, the
// rival and the off-course watch alike; a set raced without the level flow, with none handed
// over, reports to the scene's "LevelManager".
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RaceFixture.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "race/OffCourseWatch.hpp"
#include "race/RaceOutcomes.hpp"

namespace race_test {
namespace {

// Keeps every call in order; answers the lose flag and the praise kind it was given.
class RecordingOutcomes : public RaceOutcomes {
public:
    std::vector<std::string> calls;
    bool lose = false;
    std::optional<std::string> praise;

    void ShowLevelComplete() override { calls.push_back("complete"); }
    void LevelLose() override {
        calls.push_back("lose");
        lose = true;
    }
    bool lost() override { return lose; }
    void SupportGameRewardAB() override { calls.push_back("support"); }
    std::optional<std::string> PrasiseABTest() override {
        calls.push_back("praise");
        return praise;
    }
};

using Calls = std::vector<std::string>;

class RaceOutcomesTest : public RaceFixture {
protected:
    // The level flow's objects stand in the scene too: nothing may reach them past the handed outcomes.
    void SetUp() override {
        AddGameManager();
        AddLevelManager();
        AddPiece("Prefabs/Course/Slope-40", -10);
        AddPiece("Prefabs/Course/Goal", 25);
        AddRacers(0);
        burst1 = scene().Find("PlayerSet/GoalBurst1")->GetComponent<mf::ParticleSystem>();
    }
    RecordingOutcomes* Hand() {
        outcomes = scene().CreateObject("Outcomes")->AddComponent<RecordingOutcomes>();
        set->outcomes = outcomes;
        return outcomes;
    }
    int LevelManagerReports(const mf::LogCapture& log) const {
        int n = 0;
        for (const auto& line : log.Lines()) n += line.find("かかった時間は") != std::string::npos;
        return n;
    }
    // The rival this far behind the player (negative: ahead of it).
    void SetLead(float d) {
        mf::Vector3 p = enemyObject->transform().position();
        p.z = playerObject->transform().position().z - d;
        Teleport(enemyObject, p);
    }

    RecordingOutcomes* outcomes = nullptr;
    mf::ParticleSystem* burst1 = nullptr;
};

TEST_F(RaceOutcomesTest, EveryReportOfTheRaceGoesToTheHandedOutcomes) {
    Hand();
    mf::LogCapture log;
    StepFrames(2);
    EXPECT_EQ(RaceOutcomes::Of(*player), outcomes);
    EXPECT_EQ(RaceOutcomes::Of(*enemy), outcomes);

    player->UpdateMesh("B");
    SetLead(-25);
    enemy->SpeedChange();
    EXPECT_EQ(outcomes->calls, (Calls{"praise", "support"}));

    Teleport(enemyObject, {2.5f, 1, 25});
    StepFrames(3);
    Teleport(playerObject, {-2.5f, 1.2f, 25});
    StepFrames(3);
    EXPECT_EQ(outcomes->calls, (Calls{"praise", "support", "lose", "complete"}));
    EXPECT_EQ(burst1->playCount(), 0);  // the handed lose flag is the one read at the goal
    EXPECT_FALSE(gameManager->lose);
    EXPECT_EQ(LevelManagerReports(log), 0);
}

// Once the rival has won, a swap asks for no praise.
TEST_F(RaceOutcomesTest, ASwapAfterTheRaceIsLostAsksForNoPraise) {
    Hand()->lose = true;
    StepFrames(2);
    player->UpdateMesh("B");
    EXPECT_TRUE(outcomes->calls.empty());
}

TEST_F(RaceOutcomesTest, ARacerOffTheCourseEndsTheLevelThroughTheHandedOutcomes) {
    Hand();
    StepFrames(2);
    Teleport(enemyObject, {2.5f, 1, -200});  // far behind, off the course: it reaches no goal
    Teleport(playerObject, {0, -60, 0});
    StepSeconds(OffCourseWatch::OFF_COURSE_SECONDS + 0.5);
    EXPECT_EQ(outcomes->calls, (Calls{"lose", "complete"}));
    EXPECT_FALSE(gameManager->lose);
}

// Tests and tools race sets without the level flow: the racers find the scene's "LevelManager".
TEST_F(RaceOutcomesTest, WithoutHandedOutcomesTheScenesLevelManagerTakesTheReports) {
    mf::LogCapture log;
    StepFrames(2);
    EXPECT_EQ(RaceOutcomes::Of(*player), levelManager);
    Teleport(enemyObject, {2.5f, 1, 25});
    StepFrames(3);
    EXPECT_TRUE(gameManager->lose);
    Teleport(playerObject, {-2.5f, 1.2f, 25});
    StepFrames(3);
    EXPECT_EQ(LevelManagerReports(log), 1);

    scene().Destroy(levelManager);
    StepFrames(1);
    EXPECT_EQ(RaceOutcomes::Of(*set), nullptr);
}

}  // namespace
}  // namespace race_test
