// The stall watchdog on the real boot: quiet over ordinary levels, and a stall for a race that
// cannot end and for a dialog nobody answers, each naming the level, the screen and the seed.
#include "app/StallWatchdog.hpp"

#include <gtest/gtest.h>

#include "app/EngineModules.hpp"
#include "app/GameManager.hpp"
#include "platform/assets/Instantiate.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/host/CommandLine.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/storage/Storage.hpp"
#include "race/PlayerObj.hpp"
#include "race/PlayerSet.hpp"
#include "support/TempDir.hpp"

namespace Orbel {
namespace {

constexpr double FRAME = 1.0 / 60.0;

class StallWatchdogTest : public ::testing::Test {
protected:
    StallWatchdogTest() {
        engine.time().realClock = [this] { return engine.time().unscaledTime; };
        previous = mf::Log::ExchangeSink([this](const mf::LogEntry& e) {
            if (e.text.rfind("StallWatchdog", 0) == 0) errors.push_back(e.text);
        });
    }
    ~StallWatchdogTest() override {
        engine.scene().Clear();
        mf::Log::ExchangeSink(previous);
    }

    StallWatchdog& Boot(std::vector<std::string> flags, StallWatchdog::Limits limits = {}) {
        std::vector<std::string> args = {"--headless", "--seed", "5", "--data-dir", (dir / "data").string()};
        args.insert(args.end(), flags.begin(), flags.end());
        auto options = mf::CommandLine::Parse(args);
        EXPECT_TRUE(static_cast<bool>(options));
        EXPECT_TRUE(mf::HostSetup::Prepare(engine, *options, EngineModules::AddGame));
        return engine.AddModule<StallWatchdog>(limits);
    }
    void Play(double seconds, double dt = FRAME) {
        auto* storage = engine.FindModule<mf::Storage>();
        for (double t = 0; t < seconds; t += dt) {
            engine.Frame(dt);
            if (storage) storage->writer().Flush();
        }
    }
    GameManager* gameManager() {
        mf::SceneObject* o = engine.scene().Find("GameManager");
        return o ? o->GetComponent<GameManager>() : nullptr;
    }
    // Plays until a race is running (a level on screen whose end is not reported).
    void PlayUntilRace() {
        for (int i = 0; i < 60 * 60; ++i) {
            if (GameManager* gm = gameManager(); gm && gm->levelObj() && !gm->levelEnded()) return;
            Play(FRAME);
        }
        FAIL() << "no race started within a minute";
    }

    mf::test::TempDir dir;
    mf::Engine engine{5};
    mf::Log::Sink previous;
    std::vector<std::string> errors;  // the watchdog's own log lines
};

TEST_F(StallWatchdogTest, OrdinaryLevelsWithTheBotRaiseNothing) {
    // No ad fills, so no skin is offered: the bot cannot answer that panel yet.
    StallWatchdog& watchdog =
        Boot({"--autoplay", "--ad-fill", "0"}, {.levelSeconds = 90, .panelSeconds = 30, .betweenLevelsSeconds = 60});
    Play(200);
    EXPECT_FALSE(watchdog.stalled()) << watchdog.stall()->ToString();
    EXPECT_GE(watchdog.levelsEnded(), 3);
}

TEST_F(StallWatchdogTest, ARaceThatCannotEndStallsWithItsLevelScreenAndSeed) {
    StallWatchdog& watchdog = Boot({"--autoplay"}, {.levelSeconds = 60});
    std::optional<StallWatchdog::Stall> told;
    watchdog.onStall = [&](const StallWatchdog::Stall& s) { told = s; };
    PlayUntilRace();
    // The race frozen for good; the clock the player lives by goes on.
    engine.time().timeScale = 0;
    Play(55);
    EXPECT_FALSE(watchdog.stalled());
    // A long stay in the background arrives as one frame and counts as little.
    Play(1, 500.0);
    EXPECT_FALSE(watchdog.stalled());
    Play(10);
    ASSERT_TRUE(watchdog.stalled());
    ASSERT_TRUE(told.has_value());
    const StallWatchdog::Stall& s = *watchdog.stall();
    EXPECT_EQ(s.rule, StallWatchdog::Rule::Level);
    EXPECT_EQ(s.level, gameManager()->level());
    EXPECT_EQ(s.levelTemplate, "Prefabs/Levels/_level0");
    EXPECT_EQ(s.seed, 5u);
    EXPECT_GT(s.seconds, 60);
    EXPECT_NE(s.screen.find("KeyResetCanvas[UIKeyPanel"), std::string::npos) << s.screen;
    const std::string text = s.ToString();
    for (const char* part : {"level 0 (Prefabs/Levels/_level0) has not ended in 6", "seed 5", "Main Canvas["})
        EXPECT_NE(text.find(part), std::string::npos) << text;
    // Said once in the log, and the run is not judged again.
    ASSERT_EQ(errors.size(), 1u) << errors.front();
    EXPECT_EQ(errors[0], "StallWatchdog: " + text);
    Play(120);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(StallWatchdogTest, ADialogNobodyAnswersStallsOnThePanelRule) {
    // The consent dialog waits for a tap, and without the bot none comes.
    StallWatchdog& watchdog = Boot({"--ad-consent", "applies"}, {.panelSeconds = 20});
    Play(19);
    EXPECT_FALSE(watchdog.stalled());
    Play(3);
    ASSERT_TRUE(watchdog.stalled());
    const StallWatchdog::Stall& s = *watchdog.stall();
    EXPECT_EQ(s.rule, StallWatchdog::Rule::Panel);
    EXPECT_EQ(s.level, -1);
    EXPECT_NE(s.screen.find("GdprDialog"), std::string::npos) << s.screen;
    EXPECT_NE(s.ToString().find("before the first level"), std::string::npos) << s.ToString();
}

TEST_F(StallWatchdogTest, ScreensThatKeepChangingStillMustLeadToARace) {
    // The between-levels limit below the panel limit: the boot's changing screens alone trip it.
    StallWatchdog& watchdog = Boot({"--ad-consent", "applies"}, {.panelSeconds = 1000, .betweenLevelsSeconds = 15});
    Play(16);
    ASSERT_TRUE(watchdog.stalled());
    EXPECT_EQ(watchdog.stall()->rule, StallWatchdog::Rule::BetweenLevels);
}

// A level raced without the boot (the race tests and tools): watched all the same, by the level
// the "LevelManager" belongs to, and named by its object.
TEST(StallWatchdogRaceTest, ALevelRacedWithoutTheBootIsWatchedToo) {
    mf::Engine engine{9};
    engine.time().realClock = [&engine] { return engine.time().unscaledTime; };
    EngineModules::AddRace(engine, MARROWFEN_SOURCE_DIR "/assets");
    auto& watchdog = engine.AddModule<StallWatchdog>(StallWatchdog::Limits{.levelSeconds = 30});
    engine.scene().CreateObject("GameManager")->AddComponent<GameManager>()->SetEnabled(false);
    ASSERT_NE(mf::Instantiate(engine, "Prefabs/Levels/A/Level-02"), nullptr);
    auto* set = engine.scene().Find("PlayerSet")->GetComponent<PlayerSet>();
    set->playerObj->GetComponent<PlayerObj>()->SkinChange(0);  // the body the level flow would give it
    for (int i = 0; i < 60 * 5; ++i) engine.Frame(FRAME);
    engine.time().timeScale = 0;  // the race frozen for good
    for (int i = 0; i < 60 * 30 && !watchdog.stalled(); ++i) engine.Frame(FRAME);
    ASSERT_TRUE(watchdog.stalled());
    const std::string text = watchdog.stall()->ToString();
    EXPECT_NE(text.find("level Level-02 has not ended in 3"), std::string::npos) << text;
    EXPECT_NE(text.find("racer at ("), std::string::npos) << text;
    EXPECT_NE(text.find(", letter "), std::string::npos) << text;
    engine.scene().Clear();
}

}  // namespace
}  // namespace Orbel
