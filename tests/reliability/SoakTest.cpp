// The short soak CI runs: a few hundred levels in one engine with random taps, pauses, ad
// outcomes and test groups, the save file read back after every level; and the kill rounds,
// SIGKILL at random moments of games that save all the time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "KillRounds.hpp"
#include "SoakRun.hpp"
#include "support/TempDir.hpp"

namespace soak {
namespace {

std::string Failures(const std::vector<std::string>& failures) {
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    return all;
}

// Under the sanitizers a level costs some twenty times as much; fewer levels still meet every path.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long SHORT_SOAK_LEVELS = 100;
#else
constexpr long long SHORT_SOAK_LEVELS = 300;
#endif

TEST(SoakTest, HundredsOfLevelsKeepTheSaveLoadingAndTheLevelNumberGrowing) {
    mf::test::TempDir dir;
    SoakSettings s;
    s.dataDir = (dir.path() / "data").string();
    s.seed = 7;
    s.levels = SHORT_SOAK_LEVELS;
    s.memoryAt = {};
    s.progressEvery = 0;
    // More of everything than a player would do, so that a short run meets each path often.
    s.adFill = 0.6f;
    s.displayFailure = 0.2f;
    s.pausesPerMinute = 2;
    s.odds.closeRewardedEarly = 0.5f;
    SoakResult r = SoakRun(s).Run();

    ASSERT_TRUE(r.ok) << Failures(r.failures);
    EXPECT_EQ(r.levels, SHORT_SOAK_LEVELS);
    EXPECT_GT(r.won, 0);
    EXPECT_GE(r.lastLevelIndex, r.won);  // every won level moved the number on
    // The careless player and the flaky network did get their turn.
    EXPECT_GT(r.chaos.taps, SHORT_SOAK_LEVELS);
    EXPECT_GT(r.pauses, SHORT_SOAK_LEVELS / 30);
    EXPECT_GT(r.chaos.adsShown, SHORT_SOAK_LEVELS / 3);
    EXPECT_GT(r.displayFailures, 0);
    EXPECT_GT(r.chaos.surpriseClaims + r.chaos.surpriseDeclines, 0);
}

TEST(SoakTest, AKilledGameLeavesTheLastSaveOrTheOneBefore) {
    mf::test::TempDir dir;
    KillSettings k;
    k.dataDir = (dir.path() / "data").string();
    k.seed = 11;
    k.kills = 100;
    k.minMillis = 20;
    k.maxMillis = 400;
    k.progressEvery = 0;
    KillResult r = KillRounds(k).Run();

    ASSERT_TRUE(r.ok) << Failures(r.failures);
    EXPECT_EQ(r.kills, 100);
    // Every kill landed in a game that was saving, and every file it left loaded.
    EXPECT_EQ(r.savedInRound, r.kills);
    EXPECT_EQ(r.fileIsLastSave + r.fileIsSaveBefore, r.kills);
}

}  // namespace
}  // namespace soak
