// Saves and cache writes into a data folder that cannot take them: a full file system and a
// folder that refuses writes even to root. The game must go on playing, log each failed write
// once, and leave the save file of the run before as it was.
//
// Where this process may mount (root in a container that allows it) the faults are real: a
// 1 MB tmpfs filled to the last byte, and a read-only bind mount of the folder. Everywhere the
// write-failure shim preloaded into the game stands in for them; it also says which writes it
// refused, so the game's log can be matched against them one for one.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* SAVE = "saveData.json";
constexpr const char* CACHE = "orbel_firebase_manager_cache.json";
constexpr const char* REMOTE_STATE = "remote_config_sdk.json";
constexpr const char* NO_KEY_WARNING = "W WeakEncrypter.Encrypt() : no key. return plain text.";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

size_t CountLines(const std::vector<std::string>& lines, const std::function<bool(const std::string&)>& match) {
    size_t n = 0;
    for (const auto& l : lines) n += match(l);
    return n;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One run of the game on the headless host with the bot playing.
struct GameRun {
    fs::path dataDir, logFile, reportFile;
    std::string env;  // NAME=value pairs put before the command

    int Run(double seconds) {
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        std::ostringstream cmd;
        // The shim comes before the sanitizers' runtime when the game is built with them.
        cmd << "ASAN_OPTIONS=" << Quote(asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0") << " "
            << "SDL_AUDIODRIVER=dummy " << env << " " << Quote(MARROWFEN_EXE) << " --headless --seed 5 --autoplay"
            << " --seconds " << seconds << " --data-dir " << Quote(dataDir.string()) << " --log-file "
            << Quote(logFile.string()) << " --report " << Quote(reportFile.string()) << " >/dev/null 2>&1";
        int status = std::system(cmd.str().c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Log() const { return mf::test::ReadFile(logFile); }
};

// A mount made for one test and taken away at its end.
class Mount {
public:
    ~Mount() {
        if (!target_.empty()) ::umount2(target_.c_str(), MNT_DETACH);
    }
    // An empty string when it worked, else why not.
    std::string Tmpfs(const fs::path& target, const char* size) {
        fs::create_directories(target);
        if (::mount("tmpfs", target.c_str(), "tmpfs", 0, size) != 0) return std::strerror(errno);
        target_ = target.string();
        return {};
    }
    std::string ReadOnlyBind(const fs::path& folder) {
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return std::strerror(errno);
        target_ = folder.string();
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return std::strerror(errno);
        return {};
    }

private:
    std::string target_;
};

// Writes until the file system holding `folder` has no byte left.
void FillUp(const fs::path& folder) {
    std::string block(4096, 'f');
    std::ofstream filler(folder / "filler.bin", std::ios::binary);
    for (int i = 0; i < 1 << 16 && filler.write(block.data(), static_cast<std::streamsize>(block.size())); ++i) {
    }
    filler.flush();
    std::ofstream small(folder / "filler-tail.bin", std::ios::binary);
    for (int i = 0; i < 4096 && small.put('t'); ++i) {
    }
}

enum class Fault { FullTmpfs, FullShim, ReadOnlyBind, ReadOnlyShim };

const char* Name(Fault f) {
    switch (f) {
        case Fault::FullTmpfs: return "FullTmpfs";
        case Fault::FullShim: return "FullShim";
        case Fault::ReadOnlyBind: return "ReadOnlyBindMount";
        case Fault::ReadOnlyShim: return "ReadOnlyShim";
    }
    return "?";
}

bool Shim(Fault f) { return f == Fault::FullShim || f == Fault::ReadOnlyShim; }

class FaultyFolderTest : public ::testing::TestWithParam<Fault> {
protected:
    mf::test::TempDir dir;
    Mount mount;  // after dir: unmounted before the folder is removed
};

TEST_P(FaultyFolderTest, GameGoesOnLogsEachFailedWriteOnceAndKeepsThePreviousSave) {
    const Fault fault = GetParam();
    fs::path data = dir / "data";
    if (fault == Fault::FullTmpfs) {
        std::string why = mount.Tmpfs(dir / "small", "size=1m");
        if (!why.empty()) GTEST_SKIP() << "no tmpfs can be mounted here (" << why << "); FullShim covers this";
        data = dir / "small" / "data";
    }
    GameRun run{data, dir / "run.log", dir / "run.report", ""};

    // A first run on a healthy folder leaves a save, a cache and an analytics database. It stops
    // inside the first level, so that the next run plays that short level again and reaches its
    // end whatever the later levels are like.
    ASSERT_EQ(run.Run(20), 0) << run.Log();
    const std::string save = mf::test::ReadFile(data / SAVE);
    const std::string cache = mf::test::ReadFile(data / CACHE);
    ASSERT_TRUE(Has(save, "\"levelIndex\":")) << save;
    ASSERT_FALSE(cache.empty());
    // Without the remote service's memory of its last answer the next run fetches again, and so
    // writes the cache again.
    fs::remove(data / REMOTE_STATE);

    fs::path shimLog = dir / "refused.txt";
    switch (fault) {
        case Fault::FullTmpfs: FillUp(data); break;
        case Fault::ReadOnlyBind: {
            std::string why = mount.ReadOnlyBind(data);
            if (!why.empty()) GTEST_SKIP() << "no read-only bind mount here (" << why << "); ReadOnlyShim covers this";
            break;
        }
        case Fault::FullShim:
        case Fault::ReadOnlyShim:
            run.env = "LD_PRELOAD=" + Quote(MARROWFEN_WRITE_FAULT_SHIM) + " MF_FAULT_DIR=" + Quote(data.string()) +
                      " MF_FAULT_MODE=" + (fault == Fault::FullShim ? "full" : "readonly") + " MF_FAULT_LOG=" +
                      Quote(shimLog.string());
            break;
    }

    ASSERT_EQ(run.Run(150), 0) << run.Log();
    const std::string log = run.Log();
    const std::vector<std::string> lines = Lines(log);
    // The game went on: the whole run length played, and races were finished.
    EXPECT_TRUE(Has(log, "headless host: ran 9000 frames")) << log;
    EXPECT_GE(CountLines(Lines(mf::test::ReadFile(run.reportFile)),
                         [](const std::string& l) { return Has(l, "\"event\": \"level_complete\""); }),
              1u);

    // Every save was tried, failed and was logged once; so was the cache write of the fetch.
    const size_t saves = CountLines(lines, [](const std::string& l) { return l == NO_KEY_WARNING; });
    const size_t saveFailures = CountLines(lines, [](const std::string& l) {
        return l.rfind("E ", 0) == 0 && Has(l, std::string("/") + SAVE + "'");
    });
    const size_t cacheFailures = CountLines(lines, [](const std::string& l) {
        return l.rfind("E ", 0) == 0 && Has(l, std::string("/") + CACHE + "'");
    });
    EXPECT_GE(saves, 2u);  // the boot's and a level end's at least
    EXPECT_EQ(saveFailures, saves) << log;
    EXPECT_EQ(cacheFailures, 1u) << log;
    const char* expected = fault == Fault::FullTmpfs || fault == Fault::FullShim ? "No space left on device"
                                                                                 : "UnauthorizedAccessException";
    EXPECT_TRUE(Has(log, expected)) << log;
    if (Shim(fault)) {
        // One line of the game's log for each write the shim refused to the save and the cache.
        const std::vector<std::string> refused = Lines(mf::test::ReadFile(shimLog));
        auto refusedFor = [&](const std::string& file) {
            return CountLines(refused, [&](const std::string& l) { return Has(l, "." + file + ".tmp"); });
        };
        EXPECT_EQ(refusedFor(SAVE), saveFailures);
        EXPECT_EQ(refusedFor(CACHE), cacheFailures);
    }

    // What the first run saved is untouched.
    EXPECT_EQ(mf::test::ReadFile(data / SAVE), save);
    EXPECT_EQ(mf::test::ReadFile(data / CACHE), cache);
    EXPECT_FALSE(fs::exists(data / (std::string(SAVE) + ".damaged")));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultyFolderTest,
                         ::testing::Values(Fault::FullTmpfs, Fault::FullShim, Fault::ReadOnlyBind, Fault::ReadOnlyShim),
                         [](const ::testing::TestParamInfo<Fault>& info) { return Name(info.param); });

// A data folder whose path runs through a regular file can never be made, by root either.
TEST(FaultyFolderPathTest, DataFolderBelowARegularFileGameGoesOnAndLogsEachSave) {
    mf::test::TempDir dir;
    mf::test::WriteFile(dir / "file", "not a folder");
    GameRun run{dir / "file" / "data", dir / "run.log", dir / "run.report", ""};
    ASSERT_EQ(run.Run(90), 0) << run.Log();
    const std::string log = run.Log();
    const std::vector<std::string> lines = Lines(log);
    EXPECT_TRUE(Has(log, "headless host: ran 5400 frames")) << log;
    const size_t saves = CountLines(lines, [](const std::string& l) { return l == NO_KEY_WARNING; });
    const size_t saveFailures = CountLines(lines, [](const std::string& l) {
        return l.rfind("E ", 0) == 0 && Has(l, std::string("/") + SAVE + "'");
    });
    EXPECT_GE(saves, 2u);
    // The failed load at boot, then one line for every save.
    EXPECT_EQ(saveFailures, saves + 1) << log;
    EXPECT_TRUE(fs::is_regular_file(dir / "file"));
}

}  // namespace
