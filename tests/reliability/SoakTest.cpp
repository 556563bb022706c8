// The short soak CI runs: a few hundred levels over five installs with random taps, pauses, ad
// outcomes and test groups, the save file read back after every level and the heap sampled;
// and the kill rounds, SIGKILL at random moments of games that save all the time, with a save
// that quietly loses one member caught by them.
#include <gtest/gtest.h>

#include <cstdlib>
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

// Under the sanitizers a level costs some twenty times as much; fewer levels still meet every
// path. Their allocator keeps its own books, which malloc's counts do not see, so the heap is
// judged in the plain build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr long long SHORT_SOAK_LEVELS = 100;
constexpr long long HEAP_SAMPLE_EVERY = 0;
constexpr bool SANITIZED = true;
#else
constexpr long long SHORT_SOAK_LEVELS = 300;
constexpr long long HEAP_SAMPLE_EVERY = 10;
constexpr bool SANITIZED = false;
#endif

TEST(SoakTest, HundredsOfLevelsOverFiveInstallsKeepTheSaveTheListsAndTheHeapInOrder) {
    mf::test::TempDir dir;
    SoakSettings s;
    s.dataDir = (dir.path() / "data").string();
    s.seed = 7;
    s.levels = SHORT_SOAK_LEVELS;
    s.levelsPerInstall = SHORT_SOAK_LEVELS / 5;
    s.memoryEvery = HEAP_SAMPLE_EVERY;
    s.progressEvery = 0;
    // More of everything than a player would do, so that a short run meets each path often.
    s.adFill = 0.6f;
    s.displayFailure = 0.2f;
    s.pausesPerMinute = 2;
    s.odds.closeRewardedEarly = 0.5f;
    SoakResult r = SoakRun(s).Run();

    ASSERT_TRUE(r.ok) << Failures(r.failures);
    EXPECT_EQ(r.levels, SHORT_SOAK_LEVELS);
    ASSERT_EQ(r.installs.size(), 5u);
    EXPECT_GT(r.won, 0);
    // Five installs take the level-list group in turn: both lists are played.
    EXPECT_GT(r.levelsByList["A"], 0);
    EXPECT_GT(r.levelsByList["B"], 0);
    if (!SANITIZED) {
        EXPECT_GE(r.memory.size(), 25u);
    }
    // The careless player and the flaky network did get their turn.
    EXPECT_GT(r.chaos.taps, SHORT_SOAK_LEVELS);
    EXPECT_GT(r.pauses, SHORT_SOAK_LEVELS / 30);
    EXPECT_GT(r.chaos.adsShown, SHORT_SOAK_LEVELS / 3);
    EXPECT_GT(r.displayFailures, 0);
    EXPECT_GT(r.chaos.surpriseClaims + r.chaos.surpriseDeclines, 0);
}

TEST(SoakTest, TheHeapCheckReadsGrowthOverTheRunNotItsWarmUp) {
    auto samples = [](std::initializer_list<size_t> heaps) {
        std::vector<MemorySample> out;
        for (size_t h : heaps) out.push_back(MemorySample{.heapBytes = h});
        return out;
    };
    constexpr size_t MB = 1 << 20;
    // A first fifth still filling caches, then flat.
    EXPECT_EQ(SoakRun::HeapGrowth(samples({1 * MB, 5 * MB, 10 * MB, 10 * MB, 10 * MB, 10 * MB, 10 * MB, 10 * MB, 10 * MB,
                                           10 * MB}),
                                  0),
              0.0);
    // A leak: a tenth more by the end, less the slack.
    EXPECT_NEAR(SoakRun::HeapGrowth(samples({10 * MB, 10 * MB, 10 * MB, 10 * MB, 10 * MB, 10 * MB, 10 * MB, 10 * MB,
                                             11 * MB, 11 * MB}),
                                    MB / 2),
                0.05, 1e-9);
    EXPECT_EQ(SoakRun::HeapGrowth(samples({10 * MB, 10 * MB, 10 * MB}), 0), 0.0) << "too few samples to judge";
}

KillSettings Kills(const mf::test::TempDir& dir, int kills) {
    KillSettings k;
    k.dataDir = (dir.path() / "data").string();
    k.seed = 11;
    k.kills = kills;
    k.minMillis = 20;
    k.maxMillis = 400;
    k.childExe = MARROWFEN_SOAK_EXE;
    k.progressEvery = 0;
    return k;
}

TEST(SoakTest, AKilledGameLeavesTheLastRecordOrTheOneBeforeAndSoundFiles) {
    mf::test::TempDir dir;
    KillResult r = KillRounds(Kills(dir, 100)).Run();

    ASSERT_TRUE(r.ok) << Failures(r.failures);
    EXPECT_EQ(r.kills, 100);
    // Every kill landed in a game that was saving, and every file it left was sound.
    EXPECT_EQ(r.savedInRound, r.kills);
    EXPECT_EQ(r.fileIsLastSave + r.fileIsSaveBefore, r.kills);
    EXPECT_EQ(r.analyticsChecked, r.kills);
    EXPECT_GE(r.jsonFilesChecked, r.kills);
}

// A preloaded shim zeroes one member of every save on its way to the disk: the level number
// still grows as it should, so only the comparison of whole records can see it.
TEST(SoakTest, ASaveThatLosesOneMemberFailsTheKillRounds) {
    for (const char* member : {"gemIndex", "playTime"}) {
        SCOPED_TRACE(member);
        mf::test::TempDir dir;
        KillSettings k = Kills(dir, 20);
        // Long enough in every round for the counted gems to be saved.
        k.minMillis = 1500;
        k.maxMillis = 2500;
        const char* asan = std::getenv("ASAN_OPTIONS");
        k.childEnv = {std::string("LD_PRELOAD=") + MARROWFEN_WRITE_FAULT_SHIM, "MF_FAULT_DIR=" + k.dataDir,
                      "MF_FAULT_MODE=zero-member", std::string("MF_FAULT_MEMBER=") + member,
                      // The shim is not built with the sanitizers' runtime, which wants to come first.
                      std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
        KillResult r = KillRounds(k).Run();
        ASSERT_FALSE(r.ok);
        ASSERT_GE(r.failures.size(), 1u);
        EXPECT_NE(r.failures[0].find("neither the last record saved nor the one before"), std::string::npos)
            << r.failures[0];
        EXPECT_NE(r.failures[0].find(std::string(member) + " 0 (saved "), std::string::npos) << r.failures[0];
    }
}

}  // namespace
}  // namespace soak
