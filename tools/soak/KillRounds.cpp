#include "KillRounds.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>

#include "SoakRun.hpp"
#include "persistence/SaveData.hpp"
#include "platform/assets/FieldContext.hpp"
#include "platform/storage/FileSystem.hpp"

namespace soak {
namespace {

namespace fs = std::filesystem;

constexpr const char* CACHE_FILE = "orbel_firebase_manager_cache.json";
// On top of the saves at every level end: a gem counted now and then, each saved at once.
constexpr double GEM_SAVES_PER_SECOND = 0.5;
constexpr int FIRST_SAVE_TIMEOUT_SECONDS = 60;

[[noreturn]] void PlayUntilKilled(const std::string& dataDir, uint64_t seed, int announceFd) {
    SoakSettings s;
    s.dataDir = dataDir;
    s.workDir = fs::path(dataDir).parent_path().string();
    s.seed = seed;
    s.levels = LLONG_MAX;
    s.memoryAt = {};
    s.progressEvery = 0;
    s.announceFd = announceFd;
    s.gemSavesPerSecond = GEM_SAVES_PER_SECOND;
    s.output = [](const std::string&) {};
    SoakResult r = SoakRun(s).Run();
    // Not reached in a round unless a check failed: tell the parent which, then say so by the status.
    for (const auto& f : r.failures) {
        std::string line = "failed " + f + "\n";
        if (::write(announceFd, line.data(), line.size()) < 0) break;
    }
    ::_exit(3);
}

// Reads what the child wrote until `deadline`, without letting the pipe fill up.
void ReadUntil(int fd, std::chrono::steady_clock::time_point deadline, std::string& into) {
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready <= 0) continue;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            // The child is gone before its kill (it failed a check or crashed).
            return;
        }
        into.append(buffer, static_cast<size_t>(n));
    }
}

// Reads until the child has begun its first save (its boot saves at once), so that every kill
// lands in a run that is saving, however slow the build; false if it never did.
bool ReadUntilFirstSave(int fd, std::string& into) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(FIRST_SAVE_TIMEOUT_SECONDS);
    while (into.find("save ") == std::string::npos) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        size_t before = into.size();
        ReadUntil(fd, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)), into);
        pollfd p{fd, POLLIN, 0};
        if (into.size() == before && ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP)) return false;
    }
    return true;
}

void ReadToEnd(int fd, std::string& into) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) into.append(buffer, static_cast<size_t>(n));
}

// The level numbers of the saves the child began, in order.
std::vector<int> SavesBegun(const std::string& text) {
    std::vector<int> levels;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("save ", 0) == 0) levels.push_back(std::atoi(line.c_str() + 5));
    return levels;
}

}  // namespace

void KillRounds::Say(const std::string& line) const {
    if (settings_.output) {
        settings_.output(line);
        return;
    }
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

KillResult KillRounds::Run() {
    KillResult result;
    auto fail = [&result](std::string why) { result.failures.push_back(std::move(why)); };
    const auto wallStart = std::chrono::steady_clock::now();
    std::error_code ec;
    fs::create_directories(settings_.dataDir, ec);
    const std::string savePath = (fs::path(settings_.dataDir) / Orbel::SaveData::FILE_NAME).string();
    const std::string cachePath = (fs::path(settings_.dataDir) / CACHE_FILE).string();
    std::mt19937_64 rng(settings_.seed);
    std::uniform_int_distribution<int> waitMillis(settings_.minMillis, settings_.maxMillis);
    std::optional<int> fileLevel;  // the level number the file held after the last round

    for (int round = 0; round < settings_.kills && result.failures.empty(); ++round) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            fail("no pipe");
            break;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        pid_t child = ::fork();
        if (child < 0) {
            fail("no fork");
            break;
        }
        if (child == 0) {
            ::close(fds[0]);
            PlayUntilKilled(settings_.dataDir, settings_.seed + 1 + static_cast<uint64_t>(round), fds[1]);
        }
        ::close(fds[1]);
        std::string told;
        const bool saving = ReadUntilFirstSave(fds[0], told);
        if (saving)
            ReadUntil(fds[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis(rng)), told);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ReadToEnd(fds[0], told);
        ::close(fds[0]);
        const std::string where = "kill " + std::to_string(round + 1) + ": ";
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::string why;
            for (size_t at = told.find("failed "); at != std::string::npos; at = told.find("failed ", at + 1))
                why += "; " + told.substr(at + 7, told.find('\n', at) - at - 7);
            fail(where + "the game ended before it was killed, status " + std::to_string(status) + why);
            break;
        }
        ++result.kills;
        if (!saving) {
            fail(where + "the game began no save in " + std::to_string(FIRST_SAVE_TIMEOUT_SECONDS) + " s");
            break;
        }

        std::vector<int> saves = SavesBegun(told);
        result.savesBegun += static_cast<long long>(saves.size());
        if (!saves.empty()) ++result.savedInRound;
        // The file may hold the last save begun, or the one before it when the last was cut
        // short; with one save begun in this round, that one before is what the file held.
        std::optional<int> last = saves.empty() ? fileLevel : std::optional<int>(saves.back());
        std::optional<int> before = saves.size() >= 2 ? std::optional<int>(saves[saves.size() - 2]) : fileLevel;

        std::optional<Orbel::SaveData> back;
        if (!mf::FileSystem::Exists(savePath)) {
            if (last) fail(where + "the save file is gone after saves of level number " + std::to_string(*last));
        } else if (auto failure = Orbel::WeakEncrypter::Load(Orbel::SaveData::KEY, savePath, back)) {
            fail(where + "the save file does not load: " + failure->ToString());
        } else if (back->levelIndex == last.value_or(0)) {
            ++result.fileIsLastSave;
        } else if (before && back->levelIndex == *before) {
            ++result.fileIsSaveBefore;
        } else {
            fail(where + "the save file holds level number " + std::to_string(back->levelIndex) +
                 ", the last save begun was of " + (last ? std::to_string(*last) : std::string("none")) +
                 " and the one before of " + (before ? std::to_string(*before) : std::string("none")));
        }
        if (back) {
            if (fileLevel && back->levelIndex < *fileLevel)
                fail(where + "the saved level number went down from " + std::to_string(*fileLevel) + " to " +
                     std::to_string(back->levelIndex));
            fileLevel = back->levelIndex;
            result.lastLevelIndex = back->levelIndex;
        }
        if (mf::FileSystem::Exists(cachePath)) {
            auto text = mf::FileSystem::ReadAllBytes(cachePath);
            if (!text || !mf::Json::accept(*text))
                fail(where + "the remote-configuration cache does not parse");
        }
        if (settings_.progressEvery > 0 && result.kills % settings_.progressEvery == 0)
            Say("kills: " + std::to_string(result.kills) + " of " + std::to_string(settings_.kills) + ", level number " +
                std::to_string(result.lastLevelIndex) + ", file held the last save " +
                std::to_string(result.fileIsLastSave) + " times, the one before " +
                std::to_string(result.fileIsSaveBefore) + " times");
    }

    for (const auto& entry : fs::directory_iterator(settings_.dataDir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.find(".tmp") == std::string::npos) continue;
        ++result.leftoverFiles;
        if (result.leftoverNames.size() < 5) result.leftoverNames.push_back(name);
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.ok = result.failures.empty();
    return result;
}

}  // namespace soak
