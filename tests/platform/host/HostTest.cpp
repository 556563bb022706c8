/*
 * Tests the game's command line by calling the parser directly, and its start and end by running
 * the built executable as a separate process. Those runs are judged by exit status, error output
 * and the files they leave: 0 is a normal end, 2 a refused command line, 3 a data folder in use.
 * Each test works in its own temporary folder, and runs within a test share it on purpose.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <cstdlib>
#include <string>

#include "platform/host/CommandLine.hpp"
#include "platform/host/HostSetup.hpp"
#include "platform/storage/DataFolderLock.hpp"
#include "support/TempDir.hpp"

namespace mf {

namespace {

struct RunResult {
    // The exit code, or -1 if the process did not exit by itself, for instance when a signal ended
    // it.
    int status;
    std::string stderrText;
};

// Waits for the game to end. The shell splits args at spaces, so no single argument may contain
// one. The error output goes to the same file each time, and a later run in the same folder
// replaces it.
RunResult RunExe(const std::string& args, const test::TempDir& dir) {
    std::string err = (dir / "stderr.txt").string();
    std::string cmd = std::string(MARROWFEN_EXE) + " " + args + " 2>" + err + " >/dev/null";
    int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so the code has to be taken out of it.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadFile(err)};
}

}  // namespace

TEST(CommandLineTest, BadFlagsAndValuesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"--seed", "-3"}, "--seed takes a non-negative integer, not '-3'"},
        {{"--seed"}, "--seed needs a value (N)"},
        {{"--frames", "10", "--seconds", "2"}, "--frames and --seconds exclude each other"},
        {{"--region", "U1"}, "--region takes a code of two or three letters, not 'U1'"},
        {{"--language", "klingon!"}, "--language: 'klingon!' is not a language tag we know"},
        {{"--screen", "0x100"}, "--screen takes WIDTHxHEIGHT in pixels, not '0x100'"},
        {{"--offline=yes"}, "--offline takes no value"},
        {{"--region", "\x1b[2J"}, "--region takes a code of two or three letters, not '\\u001b[2J'"},
        {{"--\x1b[31mred"}, "unknown flag '--\\u001b[31mred'"},
        {{"--seconds", "1e30"}, "--seconds 1e30 does not fit: a run counts at most 9223372036854775807 frames of 1/60 s"},
        {{"--seconds", "1.6e17"}, "--seconds 1.6e17 does not fit: a run counts at most 9223372036854775807 frames of 1/60 s"},
        {{"--frames", "9223372036854775808"}, "--frames 9223372036854775808 does not fit: at most 9223372036854775807"},
    };
    for (const auto& c : cases) {
        auto r = CommandLine::Parse(c.args);
        // Stops here if the arguments were accepted, since there is then no error to read below.
        ASSERT_FALSE(r) << c.reason;
        EXPECT_EQ(r.error().message, c.reason);
    }
    // Just within the limit: 1.5e17 seconds times 60 is 9e18 frames, and the count must come out
    // exact.
    auto longest = CommandLine::Parse({"--seconds", "1.5e17"});
    ASSERT_TRUE(longest);
    EXPECT_EQ(HostSetup::FrameLimit(*longest), 9000000000000000000LL);
    // A value may follow an equals sign or stand as the next argument. The region is turned into
    // upper case, while the language tag is kept as written.
    auto ok = CommandLine::Parse({"--headless", "--seed=42", "--region", "jpn", "--screen", "540x960", "--language", "zh-Hans"});
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok->seed, 42u);
    EXPECT_EQ(*ok->region, "JPN");
    EXPECT_EQ(ok->screen->first, 540);
    EXPECT_EQ(*ok->language, "zh-Hans");
}

TEST(HeadlessHostTest, ABadFlagExitsTwoWithUsageAndReason) {
    test::TempDir dir;
    RunResult r = RunExe("--headless --frames nope", dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.stderrText.find("--frames takes a non-negative integer, not 'nope'"), std::string::npos);
    EXPECT_NE(r.stderrText.find("usage: marrowfen"), std::string::npos);
    // A run too long to count is refused, not run for no frames at all.
    r = RunExe("--headless --seconds 1e30", dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.stderrText.find("--seconds 1e30 does not fit"), std::string::npos) << r.stderrText;
}

TEST(HeadlessHostTest, TwoRunsWithTheSameSeedWriteIdenticalLogs) {
    test::TempDir dir;
    // Language and region are given so that the settings of the test machine cannot get into the
    // logs.
    std::string common = "--headless --seed 7 --seconds 3 --language en --region US --data-dir " + (dir / "data").string();
    RunResult a = RunExe(common + " --log-file " + (dir / "a.log").string(), dir);
    // Same data folder: the second run starts from what the first saved, as a player's would.
    // The second run of a fresh folder must match the first run of a fresh folder.
    std::filesystem::remove_all(dir / "data");
    RunResult b = RunExe(common + " --log-file " + (dir / "b.log").string(), dir);
    ASSERT_EQ(a.status, 0) << a.stderrText;
    ASSERT_EQ(b.status, 0) << b.stderrText;
    std::string logA = test::ReadFile(dir / "a.log"), logB = test::ReadFile(dir / "b.log");
    // Two empty logs would be equal as well.
    EXPECT_FALSE(logA.empty());
    EXPECT_EQ(logA, logB);
    // 3 seconds at 60 frames a second.
    EXPECT_NE(logA.find("I headless host: ran 180 frames, 3 s"), std::string::npos) << logA;
}

TEST(HeadlessHostTest, ASecondGameOnAFolderInUseRefusesToStartAndAKilledOnesLockDoesNotStay) {
    test::TempDir dir;
    const auto data = dir / "data";
    const auto lockFile = data / DataFolderLock::FILE_NAME;
    // RunExe would wait for the game to end, but this one has to keep running and its process id
    // is needed. The id stays the same through execl, so first names the game itself.
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    // The child becomes the game. execl returns only if it fails, and _exit then ends the child
    // before it can run the rest of the tests a second time.
    if (first == 0) {
        std::string dataArg = data.string();
        ::execl(MARROWFEN_EXE, MARROWFEN_EXE, "--headless", "--seconds", "100000", "--data-dir", dataArg.c_str(),
                "--log-file", "/dev/null", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The first game holds the folder once its process id is in the lock file.
    const std::string pid = std::to_string(first) + "\n";
    // Waits at most 400 times 25 ms, or 10 seconds. The whole content is compared, line break
    // included, so a half-written id is not taken for the finished one.
    for (int i = 0; i < 400 && !(std::filesystem::exists(lockFile) && test::ReadFile(lockFile) == pid); ++i)
        ::usleep(25000);
    ASSERT_EQ(test::ReadFile(lockFile), pid);
    // A write of the first game in flight, which a starting game would remove as stale.
    test::WriteFile(data / ".saveData.json.tmp123456", "in flight");

    RunResult second = RunExe("--headless --frames 5 --data-dir " + data.string(), dir);
    EXPECT_EQ(second.status, 3);
    EXPECT_NE(second.stderrText.find("the data folder " + data.string() + " is in use by another running game (process " +
                                     std::to_string(first) + ")"),
              std::string::npos)
        << second.stderrText;
    // The refusal has to come before any clearing of old temporary files, or the second game would
    // delete what the first is still writing.
    EXPECT_TRUE(std::filesystem::exists(data / ".saveData.json.tmp123456"));

    // SIGKILL cannot be caught, so the game gets no chance to release the folder itself.
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    int status = 0;
    // Returns once the process is really gone; without it the third run could start while the
    // folder is still held.
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    RunResult third = RunExe("--headless --frames 5 --data-dir " + data.string(), dir);
    EXPECT_EQ(third.status, 0) << third.stderrText;
    EXPECT_FALSE(std::filesystem::exists(data / ".saveData.json.tmp123456"));  // now it is stale
}

}  // namespace mf
