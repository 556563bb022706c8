#include "KillRounds.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "SoakRun.hpp"
#include "persistence/SaveData.hpp"
#include "platform/assets/FieldContext.hpp"
#include "platform/storage/FileSystem.hpp"

extern char** environ;

namespace soak {
namespace {

namespace fs = std::filesystem;

constexpr const char* ANALYTICS_FILE = "analytics.db";
// On top of the saves at every level end: a gem counted now and then, each saved at once.
constexpr double GEM_SAVES_PER_SECOND = 0.5;
constexpr int FIRST_SAVE_TIMEOUT_SECONDS = 60;
// Where the child finds the pipe to the parent.
constexpr int CHILD_ANNOUNCE_FD = 3;
constexpr int EXEC_FAILED_STATUS = 127;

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

// The records of the saves the child began, in order; a line cut short by the kill is left out.
std::vector<mf::Json> SavesBegun(const std::string& text) {
    std::vector<mf::Json> records;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("save ", 0) != 0) continue;
        mf::Json record = mf::Json::parse(line.substr(5), nullptr, false);
        if (record.is_object()) records.push_back(std::move(record));
    }
    return records;
}

int LevelOf(const mf::Json& record) { return record.value("levelIndex", 0); }

// "gemIndex 0 (saved 7), playTime ..." for the members in which `file` differs from `saved`.
std::string Differences(const mf::Json& file, const mf::Json& saved) {
    std::string out;
    for (const auto& [name, value] : saved.items()) {
        auto it = file.find(name);
        if (it != file.end() && *it == value) continue;
        out += (out.empty() ? "" : ", ") + name + " " + (it == file.end() ? std::string("missing") : it->dump()) +
               " (saved " + value.dump() + ")";
    }
    for (const auto& [name, value] : file.items())
        if (!saved.contains(name)) out += (out.empty() ? "" : ", ") + name + " " + value.dump() + " (not saved)";
    return out;
}

std::vector<std::string> Temporaries(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos) out.push_back(name);
    }
    return out;
}

// SQLite's own check of the whole store; empty when it is sound. Opened for writing, as the
// next start of the game opens it, so that a journal left by the kill is rolled back first.
std::string AnalyticsProblem(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return "cannot be opened: " + why;
    }
    sqlite3_busy_timeout(db, 5000);
    std::string verdict;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        verdict = std::string("integrity check could not run: ") + sqlite3_errmsg(db);
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const char* row = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            std::string line = row ? row : "";
            if (line != "ok") verdict += (verdict.empty() ? "" : "; ") + line;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return verdict;
}

// Everything the child needs, made before the fork: after it only exec and _exit are safe.
struct ChildLaunch {
    std::vector<std::string> args, env;
    std::vector<char*> argv, envp;

    ChildLaunch(const KillSettings& s, uint64_t seed) {
        args = {s.childExe, "--play-until-killed", std::to_string(CHILD_ANNOUNCE_FD), "--data-dir", s.dataDir,
                "--seed", std::to_string(seed)};
        for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
        // An extra entry takes the place of one of the same name: the first one found wins.
        for (const auto& extra : s.childEnv) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            env.push_back(extra);
        }
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
};

}  // namespace

int KillRounds::PlayUntilKilled(const std::string& dataDir, uint64_t seed, int announceFd) {
    SoakSettings s;
    s.dataDir = dataDir;
    s.workDir = fs::path(dataDir).parent_path().string();
    s.seed = seed;
    s.levels = LLONG_MAX;
    s.levelsPerInstall = 0;  // on the shared folder itself
    s.memoryEvery = 0;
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
    return 3;
}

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
    const std::string analyticsPath = (fs::path(settings_.dataDir) / ANALYTICS_FILE).string();
    std::mt19937_64 rng(settings_.seed);
    std::uniform_int_distribution<int> waitMillis(settings_.minMillis, settings_.maxMillis);
    std::optional<mf::Json> fileRecord;        // what the file held after the last round
    std::vector<std::string> leftByLastKill;  // temporary files the last kill left
    if (settings_.childExe.empty() || ::access(settings_.childExe.c_str(), X_OK) != 0)
        fail("no program to start for the rounds: '" + settings_.childExe + "'");

    for (int round = 0; round < settings_.kills && result.failures.empty(); ++round) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            fail("no pipe");
            break;
        }
        ChildLaunch launch(settings_, settings_.seed + 1 + static_cast<uint64_t>(round));
        std::fflush(stdout);
        std::fflush(stderr);
        pid_t child = ::fork();
        if (child < 0) {
            fail("no fork");
            break;
        }
        if (child == 0) {
            if (::dup2(fds[1], CHILD_ANNOUNCE_FD) < 0) ::_exit(EXEC_FAILED_STATUS);
            ::execve(launch.argv[0], launch.argv.data(), launch.envp.data());
            ::_exit(EXEC_FAILED_STATUS);
        }
        ::close(fds[1]);
        std::string told;
        const bool saving = ReadUntilFirstSave(fds[0], told);
        const std::string where = "kill " + std::to_string(round + 1) + ": ";
        // The game of this round has started: what the last kill left in flight is gone.
        if (saving) {
            for (const auto& name : leftByLastKill) {
                if (fs::exists(fs::path(settings_.dataDir) / name, ec))
                    fail(where + "the temporary file " + name + " of the last kill is still there after the game started");
                else
                    ++result.temporariesCleared;
            }
            ReadUntil(fds[0], std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMillis(rng)), told);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ReadToEnd(fds[0], told);
        ::close(fds[0]);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::string why;
            for (size_t at = told.find("failed "); at != std::string::npos; at = told.find("failed ", at + 1))
                why += "; " + told.substr(at + 7, told.find('\n', at) - at - 7);
            if (WIFEXITED(status) && WEXITSTATUS(status) == EXEC_FAILED_STATUS) why += "; " + settings_.childExe + " did not start";
            fail(where + "the game ended before it was killed, status " + std::to_string(status) + why);
            break;
        }
        ++result.kills;
        if (!saving) {
            fail(where + "the game began no save in " + std::to_string(FIRST_SAVE_TIMEOUT_SECONDS) + " s");
            break;
        }

        // The file may hold the last record begun, or the one before it when the last was cut
        // short; with one save begun in this round, that one before is what the file held.
        std::vector<mf::Json> saves = SavesBegun(told);
        result.savesBegun += static_cast<long long>(saves.size());
        if (!saves.empty()) ++result.savedInRound;
        std::optional<mf::Json> last = saves.empty() ? fileRecord : std::optional<mf::Json>(saves.back());
        std::optional<mf::Json> before = saves.size() >= 2 ? std::optional<mf::Json>(saves[saves.size() - 2]) : fileRecord;

        std::optional<std::string> text;
        std::optional<mf::Json> back;
        if (!mf::FileSystem::Exists(savePath)) {
            if (last) fail(where + "the save file is gone after a save of level number " + std::to_string(LevelOf(*last)));
        } else if (auto failure = Orbel::WeakEncrypter::Load(Orbel::SaveData::KEY, savePath, text)) {
            fail(where + "the save file does not load: " + failure->ToString());
        } else if (mf::Json doc = mf::Json::parse(*text, nullptr, false); !doc.is_object()) {
            fail(where + "the save file is not a record: " + text->substr(0, 200));
        } else {
            back = doc;
            if (last && doc == *last)
                ++result.fileIsLastSave;
            else if (before && doc == *before)
                ++result.fileIsSaveBefore;
            else if (last)
                fail(where + "the save file holds neither the last record saved nor the one before; against the last: " +
                     Differences(doc, *last) + (before ? "; against the one before: " + Differences(doc, *before) : ""));
        }
        if (back) {
            if (fileRecord && LevelOf(*back) < LevelOf(*fileRecord))
                fail(where + "the saved level number went down from " + std::to_string(LevelOf(*fileRecord)) + " to " +
                     std::to_string(LevelOf(*back)));
            fileRecord = back;
            result.lastLevelIndex = LevelOf(*back);
        }

        for (const auto& entry : fs::directory_iterator(settings_.dataDir, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".damaged") != std::string::npos) fail(where + "a file was kept aside as damaged: " + name);
            if (name == Orbel::SaveData::FILE_NAME || entry.path().extension() != ".json") continue;
            auto bytes = mf::FileSystem::ReadAllBytes(entry.path().string());
            if (!bytes || !mf::Json::accept(*bytes))
                fail(where + name + " does not parse");
            else
                ++result.jsonFilesChecked;
        }
        if (mf::FileSystem::Exists(analyticsPath)) {
            if (std::string problem = AnalyticsProblem(analyticsPath); !problem.empty())
                fail(where + "the analytics store fails its integrity check: " + problem);
            else
                ++result.analyticsChecked;
        }
        leftByLastKill = Temporaries(settings_.dataDir);
        result.temporariesLeft += static_cast<int>(leftByLastKill.size());

        if (settings_.progressEvery > 0 && result.kills % settings_.progressEvery == 0)
            Say("kills: " + std::to_string(result.kills) + " of " + std::to_string(settings_.kills) + ", level number " +
                std::to_string(result.lastLevelIndex) + ", file held the last save " +
                std::to_string(result.fileIsLastSave) + " times, the one before " +
                std::to_string(result.fileIsSaveBefore) + " times");
    }

    for (const auto& name : Temporaries(settings_.dataDir)) {
        ++result.leftoverFiles;
        if (result.leftoverNames.size() < 5) result.leftoverNames.push_back(name);
    }
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    result.ok = result.failures.empty();
    return result;
}

}  // namespace soak
