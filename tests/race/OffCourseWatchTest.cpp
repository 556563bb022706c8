// A racer that leaves the course ends its level as lost (or keeps a win it already had), and
// the race that once never ended (a racer sunk through a pool floor) now ends.
#include "race/OffCourseWatch.hpp"

#include <gtest/gtest.h>

#include "RaceFixture.hpp"
#include "app/EngineModules.hpp"
#include "app/StallWatchdog.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/storage/Storage.hpp"
#include "support/TempDir.hpp"

namespace race_test {
namespace {

class OffCourseWatchTest : public RaceFixture {
protected:
    void SetUp() override {
        AddGameManager();
        ASSERT_NE(LoadLevel("Prefabs/Levels/A/Level-02"), nullptr);
        StepSeconds(3);  // under way on the first slope
        ASSERT_TRUE(player);
        body = playerObject->GetComponent<mf::RigidBody>();
    }
    // Moves the racer by `by` from where it is now, at rest.
    void Move(mf::Vector3 by) {
        Teleport(playerObject, playerObject->transform().position() + by);
        body->SetVelocity({0, 0, 0});
    }
    bool Ended() const { return gameManager->levelEnded(); }

    mf::RigidBody* body = nullptr;
};

TEST_F(OffCourseWatchTest, BelowTheFloorsOrBesideTheCourseForTwoSecondsTheLevelIsLost) {
    struct Case {
        const char* name;
        mf::Vector3 by;
    } cases[] = {{"below the floor", {0, -12, 0}}, {"beside the course", {40, 0, 0}}, {"beyond the goal", {0, 0, 900}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene().Clear();
        SetUp();
        mf::Ref<PlayerObj> racer = player;
        Move(c.by);
        // Held there: a falling racer would leave the course's boxes behind in any case.
        body->SetIsKinematic(true);
        StepSeconds(1.8);
        EXPECT_FALSE(Ended());
        StepSeconds(0.4);
        EXPECT_TRUE(Ended());
        EXPECT_TRUE(gameManager->lose);
        EXPECT_FALSE(racer) << "the racer has finished, as at a goal";
    }
}

TEST_F(OffCourseWatchTest, HighAboveTheCourseOrBackOnItInTimeTheRaceGoesOn) {
    auto* watch = playerObject->GetComponent<OffCourseWatch>();
    ASSERT_NE(watch, nullptr);
    body->SetIsKinematic(true);
    Move({0, 30, 0});  // the flight after a winning jump goes as high
    StepSeconds(3);
    EXPECT_FALSE(Ended());

    Move({0, -45, 0});
    StepSeconds(1.5);
    EXPECT_GT(watch->offCourseSeconds(), 1.0f);
    Move({0, 15, 0});
    StepSeconds(0.1);
    EXPECT_EQ(watch->offCourseSeconds(), 0.0f);
    Move({0, -15, 0});
    StepSeconds(1.5);
    EXPECT_FALSE(Ended()) << "the time off the course starts again once it was back";
}

TEST_F(OffCourseWatchTest, AWinAtTheJumpGoalIsKeptWhenTheRacerComesDownOffTheField) {
    // What the jump goal leaves: the rival's component gone, the level not lost.
    scene().Destroy(enemy);
    StepFrames(1);
    Move({0, -12, 0});
    body->SetIsKinematic(true);
    StepSeconds(2.2);
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(gameManager->lose);
}

TEST_F(OffCourseWatchTest, AWinnerThatComesToRestOutsideEveryCupEndsItsLevelAsWon) {
    // At rest on the course with the rival still racing: only the goals end this race.
    body->SetIsKinematic(true);
    StepSeconds(OffCourseWatch::REST_SECONDS + 1);
    EXPECT_FALSE(Ended());
    // After a jump goal's win (the rival's component gone), a racer wedged beside the cups.
    scene().Destroy(enemy);
    StepSeconds(OffCourseWatch::REST_SECONDS - 0.5f);
    EXPECT_FALSE(Ended()) << "a winner may still roll into a cup";
    StepSeconds(1);
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(gameManager->lose);
}

// The soft-lock once found with random taps: on A/Level-02 the racer sank through a pool floor
// (seed 14, no ads filling so that no skin panel comes between the levels).
TEST(OffCourseRegression, RandomTapsOnSeed14PlayEveryLevelToItsEnd) {
    mf::test::TempDir dir;
    mf::Engine engine;
    engine.time().realClock = [&engine] { return engine.time().unscaledTime; };
    mf::LogCapture quiet;
    auto options = mf::CommandLine::Parse({"--headless", "--seed", "14", "--data-dir", dir.str() + "/data",
                                           "--autoplay-policy", "random", "--ad-fill", "0"});
    ASSERT_TRUE(static_cast<bool>(options));
    ASSERT_TRUE(mf::HostSetup::Prepare(engine, *options, EngineModules::AddGame));
    auto& watchdog = engine.AddModule<Orbel::StallWatchdog>(Orbel::StallWatchdog::Limits{.levelSeconds = 120});
    mf::Storage* storage = engine.FindModule<mf::Storage>();
    bool playedLevel2 = false;
    for (int frame = 0; frame < 60 * 60 * 8 && !watchdog.stalled(); ++frame) {
        engine.Frame(1.0 / 60);
        if (storage) storage->writer().Flush();
        if (mf::SceneObject* o = engine.scene().Find("GameManager"))
            if (auto* gm = o->GetComponent<GameManager>(); gm && gm->levelObj() && gm->level() == 1)
                playedLevel2 = playedLevel2 || gm->TemplateForLevel(1)->path == "Prefabs/Levels/A/Level-02";
    }
    EXPECT_TRUE(playedLevel2);
    EXPECT_FALSE(watchdog.stalled()) << watchdog.stall()->ToString();
    EXPECT_GE(watchdog.levelsEnded(), 6);
    engine.scene().Clear();
}

}  // namespace
}  // namespace race_test
