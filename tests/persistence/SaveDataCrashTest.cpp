// A save interrupted at any moment must leave a save file that loads: a child process saves in a
// tight loop and is killed with SIGKILL at random moments, many times over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "persistence/SaveData.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/storage/Storage.hpp"
#include "support/TempDir.hpp"

namespace Orbel {
namespace {

[[noreturn]] void SaveForever(const std::string& folder) {
    mf::Log::ExchangeSink([](const mf::LogEntry&) {});  // the no-key warning, thousands of times
    mf::MainThreadQueue mainThread;
    mf::Storage storage(mainThread, folder);
    SaveData data = SaveData::Load(storage);
    for (;;) {
        ++data.levelIndex;
        data.gemIndex = data.levelIndex * 7;
        data.playTime += 0.25;
        data.Save();
    }
}

TEST(SaveDataCrashTest, KilledMidSaveTheFileStillLoads) {
    mf::test::TempDir dir;
    mf::MainThreadQueue mainThread;
    mf::Storage storage(mainThread, dir.str());
    {
        mf::LogCapture quiet;
        SaveData::Load(storage).Save();
    }
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> waitMicros(500, 20000);
    int lastLevel = 0, advanced = 0;
    constexpr int KILLS = 60;
    for (int round = 0; round < KILLS; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(dir.str());
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicros(rng)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";

        mf::LogCapture log;
        SaveData back = SaveData::Load(storage);
        ASSERT_TRUE(log.Entries().empty()) << "round " << round << ": " << log.Lines()[0];
        // Saves that finished are never undone, and every record is one the child wrote whole.
        ASSERT_GE(back.levelIndex, lastLevel) << "round " << round;
        ASSERT_EQ(back.gemIndex, back.levelIndex * 7) << "round " << round;
        advanced += back.levelIndex > lastLevel;
        lastLevel = back.levelIndex;
    }
    // The kills must have landed while the child was saving, not before its first save.
    EXPECT_GT(advanced, KILLS / 4);
}

}  // namespace
}  // namespace Orbel
